#pragma once

#include <string>

#include "common/cli/app.h"

namespace offerdesk::plugin::main {

// The help of a single command: the translated section titles, filled per command.
//
//   NAME:
//      <name> - <description>
//
//   USAGE:
//      <usage>
//
//   OPTIONS:              (only when the command has options)
//      --<flag>\t<description>   (one dash for a one-letter flag)
//
// and a final empty line.
struct CommandHelpTemplate {
  std::string NameTitle = "NAME:";
  std::string AliasTitle = "ALIAS:";
  std::string UsageTitle = "USAGE:";
  std::string OptionsTitle = "OPTIONS:";

  std::string Render(const common::cli::CommandSpec& command) const;
};

// Built at start-up, after the command table, from the translated titles.
extern CommandHelpTemplate _COMMAND_HELP;
void InitCommandHelp();

}  // namespace offerdesk::plugin::main
