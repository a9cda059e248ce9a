#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Shows, sets (after probing it) or clears the console API endpoint.
class ConsoleApi : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
