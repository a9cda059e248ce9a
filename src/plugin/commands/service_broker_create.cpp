#include "plugin/commands/service_broker_create.h"

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/json_input.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::VisibleText;
using common::terminal::EntityNameColor;
using i18n::T;

void ServiceBrokerCreate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const nlohmann::json broker = marshalJsonInCommand(cliContext.Args()[0], ui_);
  checkBrokerDocument(broker, ui_);
  // checkBrokerDocument has made sure "name" is a non-empty string. The document may come from
  // someone else: its name is shown with its controls made visible.
  const std::string& brokerName = broker.at("name").get_ref<const std::string&>();
  const i18n::TemplateValues values = {{"ServiceBrokerName", EntityNameColor(VisibleText(brokerName))}};

  ui_.Say(T("Creating service broker '{{.ServiceBrokerName}}'...", values));
  auto repository = api::NewCatalogRepository(core_config_, context_);
  const auto created = repository->CreateServiceBroker(broker, cliContext.Bool("no-billing"));
  // The server's own text is not shown: it may be anything from a proxy's page to a stack trace.
  if (!created) {
    ui_.Failed("\n" + T("A server error occurred while creating the service broker.\nCheck your JSON file or "
                        "data, and try again later. If the problem continues, go to Support."));
  }

  PrintBrokerResult(
      ui_, created->Warnings, T("Service broker '{{.ServiceBrokerName}}' was created.", values),
      T("Service broker '{{.ServiceBrokerName}}' was created with the following warnings:", values));
}

}  // namespace offerdesk::plugin::commands
