#pragma once

#include <memory>
#include <vector>

#include "common/cli/app.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/terminal/ui.h"
#include "common/plugin/plugin.h"
#include "common/plugin/plugin_context.h"
#include "plugin/commands/command.h"

namespace offerdesk::plugin::main {

// Makes the command object of one run from what the run lends it.
using CommandFactory = std::unique_ptr<commands::Command> (*)(common::terminal::UI&,
                                                              common::plugin::PluginContext&,
                                                              common::configuration::ReadWriter&);

// Everything about one command in one row: what the host lists (name, namespace, translated
// description and usage, flags), which is also what the command's help shows, and the factory
// of its command object. A row is made from the command's type, so a command cannot be listed
// without being built.
struct CommandRow {
  common::plugin::Command metadata;
  CommandFactory factory;

  // The parser's view of the command (name, usage, description, boolean flags), without its
  // action: what its help shows. Namespace and alias are not the parser's business.
  common::cli::CommandSpec ParserCommand() const;
};

// The command table, in the order the host lists the commands. Built once at start-up by
// InitCommands(), after the message catalogues are loaded, so its texts are in the user's
// language; only read afterwards.
extern std::vector<CommandRow> COMMANDS;

// Builds COMMANDS from the translated texts. The usage of template-deregister shows the
// template-registry command in the command colour as the colour setting stands now.
void InitCommands();

}  // namespace offerdesk::plugin::main
