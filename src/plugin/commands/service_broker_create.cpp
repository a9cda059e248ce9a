#include "plugin/commands/service_broker_create.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceBrokerCreate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, *ui_);
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
