#include "plugin/main/command_help.h"

#include "common/orrivan/terminal/ui.h"
#include "plugin/i18n/i18n.h"
#include "plugin/main/command_table.h"

namespace offerdesk::plugin::main {
const common::cli::HelpTitles& CommandHelpTitles() {
  // Built on the first call, which start-up makes once T is bound; never changed afterwards.
  static const common::cli::HelpTitles titles{i18n::T("NAME:"), i18n::T("ALIAS:"), i18n::T("USAGE:"),
                                              i18n::T("OPTIONS:")};
  return titles;
}

void InitCommandHelp() {
  (void)CommandHelpTitles();
  common::terminal::SetCommandHelpPrinter([](const std::string& name, std::ostream& out) {
    for (const auto& command : COMMANDS) {
      if (command.metadata.Name == name)
        out << common::cli::CommandHelp(command.ParserCommand(), CommandHelpTitles());
    }
  });
}

}  // namespace offerdesk::plugin::main
