/*
 * Deletes a service broker by the name given on the command line. ConfirmAndDelete gets the
 * question, the progress line and the done line, each with the coloured name. It also gets a
 * callback that performs the deletion.
 */
#include "plugin/commands/service_broker_delete.h"

#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/deletion.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::terminal::EntityNameColor;
using i18n::T;

void ServiceBrokerDelete::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const std::string& brokerName = cliContext.Args()[0];
  const i18n::TemplateValues values = {{"ServiceBrokerName", EntityNameColor(brokerName)}};
  // The callback creates the repository only when it runs, and hands DeleteServiceBroker's result
  // back to ConfirmAndDelete.
  ConfirmAndDelete(cliContext, ui_,
                   {T("Are you sure you want to delete the service broker '{{.ServiceBrokerName}}'?", values),
                    T("Deleting service broker '{{.ServiceBrokerName}}'...", values),
                    T("Service broker '{{.ServiceBrokerName}}' was deleted.", values)},
                   [&] {
                     // No lookup first: the service itself reports a broker it does not know.
                     auto repository = api::NewCatalogRepository(core_config_, context_);
                     return repository->DeleteServiceBroker(brokerName);
                   });
}

}  // namespace offerdesk::plugin::commands
