#include "plugin/commands/service_broker_update.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceBrokerUpdate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 2, *ui);
  RequireEndpointAndLogin(context, *ui);
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
