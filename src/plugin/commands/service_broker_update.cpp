/*
 * Updates a service broker from a JSON document; the first argument is the broker's current name
 * and the second is the document. The document is parsed and checked, compared with the current
 * name, and tagged with that name. It is then sent with the no-syndication and allow-rename flags,
 * and PrintBrokerResult reports the outcome or the warnings.
 */
#include "plugin/commands/service_broker_update.h"

#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/json_input.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::terminal::EntityNameColor;
using i18n::T;

void ServiceBrokerUpdate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 2, ui_);
  RequireEndpointAndLogin(context_, ui_);

  nlohmann::json broker = marshalJsonInCommand(cliContext.Args()[1], ui_);
  checkBrokerDocument(broker, ui_);
  // The broker is known by its current name; the document may carry a new one.
  const std::string& brokerName = cliContext.Args()[0];
  const bool allowRename = cliContext.Bool("allow-rename");
  // Without --allow-rename, the document's name must equal the current one. For example, current
  // "db" and document "db2" fail here.
  if (!allowRename && broker["name"].get<std::string>() != brokerName) {
    ui_.Failed(
        T("Cannot rename the service broker. Please check the 'name' property or specify --allow-rename "
          "flag."));
  }
  // The current name is written into the document as "originalName", replacing any value already
  // there. It is also passed as a separate argument.
  broker["originalName"] = brokerName;
  const i18n::TemplateValues values = {{"ServiceBrokerName", EntityNameColor(brokerName)}};

  ui_.Say(T("Updating service broker '{{.ServiceBrokerName}}'...", values));
  auto repository = api::NewCatalogRepository(core_config_, context_);
  const auto updated =
      repository->UpdateServiceBroker(broker, cliContext.Bool("no-syndication"), allowRename, brokerName);
  if (!updated) ui_.Failed(updated.error().Message());

  PrintBrokerResult(
      ui_, updated->Warnings, T("Service broker '{{.ServiceBrokerName}}' was updated.", values),
      T("Service broker '{{.ServiceBrokerName}}' was updated with the following warnings:", values));
}

}  // namespace offerdesk::plugin::commands
