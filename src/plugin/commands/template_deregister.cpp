#include "plugin/commands/template_deregister.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void TemplateDeregister::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, *ui_);
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
