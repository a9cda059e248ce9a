#include "plugin/commands/service_offering_delete.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ServiceOfferingDelete::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, *ui);
  RequireEndpointAndLogin(context, *ui);
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
