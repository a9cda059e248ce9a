#include "plugin/commands/service_offering.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceOffering::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, *ui_);
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
