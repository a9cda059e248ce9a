#include "plugin/main/command_help.h"

#include "common/orrivan/terminal/ui.h"
#include "plugin/i18n/i18n.h"
#include "plugin/models/command_metadata.h"

namespace offerdesk::plugin::main {
const common::cli::HelpTitles& CommandHelpTitles() {
  // Built on the first call, which start-up makes once T is bound; never changed afterwards.
  static const common::cli::HelpTitles titles{i18n::T("NAME:"), i18n::T("ALIAS:"), i18n::T("USAGE:"),
                                              i18n::T("OPTIONS:")};
  return titles;
}

common::cli::CommandSpec ToCommandSpec(const common::plugin::Command& command) {
  common::cli::CommandSpec parserCommand;
  parserCommand.Name = command.Name;
  parserCommand.Usage = command.Usage;
  parserCommand.Description = command.Description;
  if (command.Flags) {
    for (const auto& flag : *command.Flags) parserCommand.Flags.push_back({flag.Name, flag.Description});
  }
  return parserCommand;
}

void InitCommandHelp() {
  (void)CommandHelpTitles();
  common::terminal::SetCommandHelpPrinter([](const std::string& name, std::ostream& out) {
    for (const auto& command : models::COMMANDS) {
      if (command.Name == name) out << common::cli::CommandHelp(ToCommandSpec(command), CommandHelpTitles());
    }
  });
}

}  // namespace offerdesk::plugin::main
