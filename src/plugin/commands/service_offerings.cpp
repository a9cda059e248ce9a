#include "plugin/commands/service_offerings.h"

#include <string>
#include <utility>
#include <vector>

#include "common/helpers/visible_text.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::VisibleText;
using i18n::T;

void ServiceOfferings::Run(const common::cli::Context& cliContext) {
  // Positional arguments are ignored.
  RequireEndpointAndLogin(context_, ui_);
  ui_.Say(T("Listing Orrivan public service offerings..."));

  auto repository = api::NewCatalogRepository(core_config_, context_);
  auto offerings = repository->GetServiceOfferings();
  if (!offerings) ui_.Failed(offerings.error().Message());

  if (offerings->empty()) {
    ui_.Say(T("No public service offerings were found.") + "\n");
    return;
  }
  printResponse(std::move(*offerings), cliContext.Bool("d"));
}

void ServiceOfferings::printResponse(std::vector<models::ServiceOfferingInfo> offeringsInfo,
                                     bool showDescription) {
  ui_.Say("");
  std::vector<std::string> headings = {T("Label"),    T("Provider"),        T("Version"), T("Active"),
                                       T("Bindable"), T("Plan Updateable"), T("Created"), T("Updated")};
  if (showDescription) {
    headings.push_back(T("Description"));
    headings.push_back(T("Long Description"));
  }
  // Translated once, not once per row.
  const std::string yes = T("Yes");
  const std::string no = T("No");
  auto table = ui_.Table(std::move(headings));
  for (auto& offering : offeringsInfo) {
    auto& entity = offering.Entity;
    std::vector<std::string> row;
    row.reserve(showDescription ? 10 : 8);
    row.push_back(VisibleText(std::move(entity.Label)));
    row.push_back(VisibleText(std::move(entity.Provider)));
    row.push_back(VisibleText(std::move(entity.Version)));
    row.push_back(entity.IsActive ? yes : no);
    row.push_back(entity.IsBindable ? yes : no);
    row.push_back(entity.IsPlanUpdateable ? yes : no);
    row.push_back(VisibleText(std::move(offering.Metadata.Created)));
    row.push_back(VisibleText(std::move(offering.Metadata.Updated)));
    if (showDescription) {
      row.push_back(VisibleText(std::move(entity.Description)));
      row.push_back(VisibleText(std::move(entity.LongDescription)));
    }
    table->AddRow(std::move(row));
  }
  table->Print();
  ui_.Say("");
}

}  // namespace offerdesk::plugin::commands
