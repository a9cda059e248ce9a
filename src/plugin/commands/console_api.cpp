#include "plugin/commands/console_api.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ConsoleApi::Run(const common::cli::Context& cliContext) {
  (void)cliContext;
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
