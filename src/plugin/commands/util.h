#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/cli/app.h"
#include "common/orrivan/terminal/ui.h"
#include "common/plugin/plugin_context.h"

namespace offerdesk::plugin::commands {

// Ends the process with the usage failure unless exactly `count` positional arguments were given.
void RequireArgumentCount(const common::cli::Context& cliContext, std::size_t count,
                          common::terminal::UI& ui);

// The endpoint guard, then the login guard: every command that talks to the catalog service
// runs them after its argument check.
void RequireEndpointAndLogin(common::plugin::PluginContext& context, common::terminal::UI& ui);

// The end of a successful broker create or update: "OK", then `done` alone or, when the server
// sent warnings, an empty line, `doneWithWarnings` and each warning on its own line (the
// server's words, with their controls made visible); then an empty line. Both texts are
// finished (translated, names coloured).
void PrintBrokerResult(common::terminal::UI& ui, const std::vector<std::string>& warnings,
                       const std::string& done, const std::string& doneWithWarnings);

}  // namespace offerdesk::plugin::commands
