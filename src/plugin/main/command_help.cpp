#include "plugin/main/command_help.h"

#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::main {

CommandHelpTemplate _COMMAND_HELP;

void InitCommandHelp() {
  _COMMAND_HELP = CommandHelpTemplate{i18n::T("NAME:"), i18n::T("ALIAS:"), i18n::T("USAGE:"), i18n::T("OPTIONS:")};
}

std::string CommandHelpTemplate::Render(const common::cli::CommandSpec& command) const {
  // Commands have no short names, so the alias block never shows.
  std::string text = NameTitle + "\n   " + command.Name + " - " + command.Description + "\n\n" + UsageTitle +
                     "\n   " + command.Usage + "\n";
  if (!command.Flags.empty()) {
    text += "\n" + OptionsTitle + "\n";
    for (const auto& flag : command.Flags) {
      text += "   " + std::string(flag.Name.size() == 1 ? "-" : "--") + flag.Name + "\t" + flag.Description + "\n";
    }
  }
  return text + "\n";
}

}  // namespace offerdesk::plugin::main
