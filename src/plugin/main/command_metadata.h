#pragma once

#include <string>
#include <vector>

#include "common/plugin/plugin.h"

namespace offerdesk::plugin::models {

// The command table, in the order the host lists the commands. Built once at start-up by
// InitCommands(), after the message catalogues are loaded, so its texts are in the user's
// language; only read afterwards.
extern std::vector<common::plugin::Command> COMMANDS;

// Builds COMMANDS from the translated texts. The usage of template-deregister shows the
// template-registry command in the command colour as the colour setting stands now.
void InitCommands();

}  // namespace offerdesk::plugin::models
