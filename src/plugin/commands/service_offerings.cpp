#include "plugin/commands/service_offerings.h"

#include <string>

#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using i18n::T;

namespace {

std::string YesNo(bool value) { return value ? T("Yes") : T("No"); }

}  // namespace

void ServiceOfferings::Run(const common::cli::Context& cliContext) {
  // Positional arguments are ignored.
  RequireEndpointAndLogin(context_, *ui_);
  ui_->Say(T("Listing Orrivan public service offerings..."));

  auto repository = api::NewCatalogRepository(coreConfig_, context_);
  const auto offerings = repository->GetServiceOfferings();
  if (!offerings) ui_->Failed(offerings.error().Message());

  if (offerings->empty()) {
    ui_->Say(T("No public service offerings were found.") + "\n");
    return;
  }
  printResponse(*offerings, cliContext.Bool("d"));
}

void ServiceOfferings::printResponse(const std::vector<models::ServiceOfferingInfo>& offeringsInfo,
                                     bool showDescription) {
  ui_->Say("");
  std::vector<std::string> headings = {T("Label"),    T("Provider"),        T("Version"), T("Active"),
                                       T("Bindable"), T("Plan Updateable"), T("Created"), T("Updated")};
  if (showDescription) {
    headings.push_back(T("Description"));
    headings.push_back(T("Long Description"));
  }
  auto table = ui_->Table(std::move(headings));
  for (const auto& offering : offeringsInfo) {
    const auto& entity = offering.Entity;
    std::vector<std::string> row = {entity.Label,
                                    entity.Provider,
                                    entity.Version,
                                    YesNo(entity.IsActive),
                                    YesNo(entity.IsBindable),
                                    YesNo(entity.IsPlanUpdateable),
                                    offering.Metadata.Created,
                                    offering.Metadata.Updated};
    if (showDescription) {
      row.push_back(entity.Description);
      row.push_back(entity.LongDescription);
    }
    table->AddRow(std::move(row));
  }
  table->Print();
  ui_->Say("");
}

}  // namespace offerdesk::plugin::commands
