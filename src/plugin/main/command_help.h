#pragma once

#include "common/cli/app.h"

namespace offerdesk::plugin::main {

// The help template of a single command: the parser's layout with the plug-in's translated
// section titles. Built once, by InitCommandHelp at start-up after T is bound; never changed.
const common::cli::HelpTitles& CommandHelpTitles();

// Start-up, after T and COMMANDS: builds the help template and installs the UI's help printer,
// so that a usage failure prints the same help as the parser's help option.
void InitCommandHelp();

}  // namespace offerdesk::plugin::main
