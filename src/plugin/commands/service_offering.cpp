/*
 * Finds one service offering by its label and prints its properties as a two-column label/value
 * table. Run checks the arguments and the login, asks the catalog repository, and stops on a
 * lookup error or an empty answer. printResponse then creates offering_table_ before adding any
 * field. The addFieldToTable overloads choose the row format from the value's type.
 */
#include "plugin/commands/service_offering.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::VisibleText;
using common::terminal::EntityNameColor;
using i18n::T;

void ServiceOffering::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const std::string& offeringLabel = cliContext.Args()[0];
  const i18n::TemplateValues values = {{"ServiceOfferingLabel", EntityNameColor(offeringLabel)}};
  ui_.Say(T("Getting the info of service offering '{{.ServiceOfferingLabel}}'...", values));

  auto repository = api::NewCatalogRepository(core_config_, context_);
  const auto found = repository->FindServiceOfferingByLabel(offeringLabel);
  if (!found) ui_.Failed(found.error().Message());
  // A lookup can succeed and still hold no offering. That case gets the not-found text, not the
  // repository's message.
  if (!found->has_value())
    ui_.Failed(T("Service offering '{{.ServiceOfferingLabel}}' was not found.", values));
  printResponse(**found);
}

void ServiceOffering::printResponse(const models::ServiceOfferingInfo& offeringInfo) {
  ui_.Ok();
  offering_table_ = ui_.Table({"", ""});

  const auto& metadata = offeringInfo.Metadata;
  const auto& entity = offeringInfo.Entity;
  // The offering's own URL in the catalogue and its unique id are the service's business.
  addFieldToTable(T("Label:"), entity.Label);
  addFieldToTable(T("Provider:"), entity.Provider);
  addFieldToTable(T("Version:"), entity.Version);
  addFieldToTable(T("GUID:"), metadata.Guid);
  addFieldToTable(T("URL:"), entity.Url);
  addFieldToTable(T("Info URL:"), entity.InfoUrl);
  addFieldToTable(T("Documentation URL:"), entity.DocumentUrl);
  addFieldToTable(T("Timeout:"), entity.Timeout);
  addFieldToTable(T("Service Broker GUID:"), entity.ServiceBrokerGuid);
  addFieldToTable(T("Service Plans URL:"), entity.ServicePlansUrl);
  addFieldToTable(T("Created:"), metadata.Created);
  addFieldToTable(T("Updated:"), metadata.Updated);
  addFieldToTable(T("Tags:"), entity.Tags);
  addFieldToTable(T("Requires:"), entity.Requires);
  // The three flags always give a row, even when every text above was empty.
  addFieldToTable(T("Active:"), entity.IsActive);
  addFieldToTable(T("Bindable:"), entity.IsBindable);
  addFieldToTable(T("Plan Updateable:"), entity.IsPlanUpdateable);
  addFieldToTable(T("Description:"), entity.Description);
  addFieldToTable(T("Long Description:"), entity.LongDescription);

  offering_table_->Print();
  ui_.Say("");
}

void ServiceOffering::addFieldToTable(const std::string& label, const std::string& text) {
  if (!text.empty()) offering_table_->Add(label, VisibleText(text));
}

void ServiceOffering::addFieldToTable(const std::string& label, const std::vector<std::string>& texts) {
  // The list is joined with ", " before it is made visible, so {"sql", "cache"} prints as "sql,
  // cache". An empty list gives no row.
  if (!texts.empty()) offering_table_->Add(label, VisibleText(fmt::format("{}", fmt::join(texts, ", "))));
}

void ServiceOffering::addFieldToTable(const std::string& label, bool flag) {
  // Translated on each call, whereas OfferingRows translates yes and no only once.
  offering_table_->Add(label, flag ? T("Yes") : T("No"));
}

}  // namespace offerdesk::plugin::commands
