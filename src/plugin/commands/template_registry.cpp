#include "plugin/commands/template_registry.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void TemplateRegistry::Run(const common::cli::Context& cliContext) {
  (void)cliContext;
  RequireEndpointAndLogin(context_, *ui_);
  FailNotAvailable(*ui_);
}

}  // namespace offerdesk::plugin::commands
