#include "plugin/commands/console_api.h"

#include "plugin/commands/util.h"

namespace offerdesk::plugin::commands {

void ConsoleApi::Run(const common::cli::Context& cliContext) {
  if (!cliContext.Bool("unset") && cliContext.Args().size() > 1) ui->FailWithUsage(cliContext.CommandName());
  FailNotAvailable(*ui);
}

}  // namespace offerdesk::plugin::commands
