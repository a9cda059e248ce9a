#include "plugin/commands/service_broker_update.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceBrokerUpdate::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 2, *ui_);
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
