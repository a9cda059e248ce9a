#include "plugin/main/command_help.h"

#include "common/orrivan/terminal/ui.h"
#include "plugin/i18n/i18n.h"
#include "plugin/models/command_metadata.h"

namespace offerdesk::plugin::main {
namespace {

common::cli::HelpTitles& titles() {
  static common::cli::HelpTitles help;
  return help;
}

}  // namespace

const common::cli::HelpTitles& CommandHelpTitles() { return titles(); }

common::cli::CommandSpec ToCommandSpec(const common::plugin::Command& command) {
  common::cli::CommandSpec spec;
  spec.Name = command.Name;
  spec.Usage = command.Usage;
  spec.Description = command.Description;
  if (command.Flags) {
    for (const auto& flag : *command.Flags) spec.Flags.push_back({flag.Name, flag.Description});
  }
  return spec;
}

void InitCommandHelp() {
  titles() = common::cli::HelpTitles{i18n::T("NAME:"), i18n::T("ALIAS:"), i18n::T("USAGE:"), i18n::T("OPTIONS:")};
  common::terminal::SetCommandHelpPrinter([](const std::string& name, std::ostream& out) {
    for (const auto& command : models::COMMANDS) {
      if (command.Name == name) out << common::cli::CommandHelp(ToCommandSpec(command), CommandHelpTitles());
    }
  });
}

}  // namespace offerdesk::plugin::main
