#include "plugin/commands/template_register.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void TemplateRegister::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 2, *ui);
  RequireEndpointAndLogin(context, *ui);
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
