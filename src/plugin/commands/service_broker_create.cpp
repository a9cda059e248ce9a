#include "plugin/commands/service_broker_create.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceBrokerCreate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, *ui);
  RequireEndpointAndLogin(context, *ui);
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
