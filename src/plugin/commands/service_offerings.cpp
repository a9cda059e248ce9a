#include "plugin/commands/service_offerings.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceOfferings::Run(const common::cli::Context& cliContext) {
  (void)cliContext;
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
