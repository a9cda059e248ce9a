/*
 * Looks up one service broker by name and prints its creator and owning organisation in a
 * two-column table. Run checks the arguments and the login, asks the catalog repository, and picks
 * a layout by whether the provisioning catalog (BSS) is enabled. On the console path the record's
 * Exists flag must also be set. A lookup error shows the repository's message, and an empty answer
 * shows the not-found text.
 */
#include "plugin/commands/service_broker.h"

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::VisibleText;
using common::terminal::EntityNameColor;
using i18n::T;

void ServiceBroker::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const std::string& name = cliContext.Args()[0];
  const i18n::TemplateValues values = {{"ServiceBrokerName", EntityNameColor(name)}};
  ui_.Say(T("Getting the info of service broker '{{.ServiceBrokerName}}'...", values));

  auto repository = api::NewCatalogRepository(core_config_, context_);
  const auto found = repository->FindServiceBrokerByName(name);
  if (!found) ui_.Failed(found.error().Message());
  // Built once and used in two places: for an empty answer, and on the console path for a record
  // saying the broker does not exist.
  const std::string notFound = T("Service broker '{{.ServiceBrokerName}}' was not found.", values);
  if (!found->has_value()) ui_.Failed(notFound);
  const models::ServiceBrokerInfo& broker = **found;

  if (repository->IsBSSEnabled()) {
    printResponseBSS(name, broker);
    return;
  }
  // The console answers every name and says in the record whether the broker exists.
  if (!broker.Exists) ui_.Failed(notFound);
  printResponse(name, broker);
}

void ServiceBroker::printResponse(const std::string& name, const models::ServiceBrokerInfo& broker) {
  ui_.Ok();
  auto table = ui_.Table({"", ""});
  table->Add(T("Service Broker Name:"), name);
  // A field the console leaves empty gives no row. Server texts go through VisibleText, while the
  // name is shown as typed.
  if (!broker.CreatorID.empty()) table->Add(T("Creator:"), VisibleText(broker.CreatorID));
  if (!broker.Organization.empty()) table->Add(T("Owning Organization:"), VisibleText(broker.Organization));
  table->Print();
  ui_.Say("");
}

void ServiceBroker::printResponseBSS(const std::string& brokerName,
                                     const models::ServiceBrokerInfo& brokerInfo) {
  ui_.Ok();
  auto table = ui_.Table({"", ""});
  table->Add(T("Service Broker Name:"), brokerName);

  const models::Created& creator = brokerInfo.CreatedBy;
  // A user shows as name(id), e.g. "dev(42)". With no user name, the client id stands alone.
  table->Add(T("Creator:"), creator.UserName.empty()
                                ? VisibleText(creator.ClientId)
                                : VisibleText(creator.UserName + "(" + creator.UserId + ")"));
  // Without an organisation name the row still appears, reading "Not defined", which is not
  // translated.
  table->Add(T("Owning Organization:"), brokerInfo.OrgName.empty()
                                            ? std::string("Not defined")
                                            : VisibleText(brokerInfo.OrgName + "(" + brokerInfo.OrgId + ")"));
  table->Print();
  ui_.Say("");
}

}  // namespace offerdesk::plugin::commands
