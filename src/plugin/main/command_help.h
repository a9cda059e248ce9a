#pragma once

#include "common/cli/app.h"
#include "common/plugin/plugin.h"

namespace offerdesk::plugin::main {

// The help template of a single command: the parser's layout with the plug-in's translated
// section titles. Built once, by InitCommandHelp at start-up after T is bound; never changed.
const common::cli::HelpTitles& CommandHelpTitles();

// The parser's view of a command table entry (name, usage, description, boolean flags), without
// its action. Namespace and alias are not the parser's business.
common::cli::CommandSpec ToCommandSpec(const common::plugin::Command& command);

// Start-up, after T and COMMANDS: builds the help template and installs the UI's help printer,
// so that a usage failure prints the same help as the parser's help option.
void InitCommandHelp();

}  // namespace offerdesk::plugin::main
