#pragma once

#include <string>

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Shows, sets (after probing it) or clears the console API endpoint that the catalog client
// uses instead of the one it derives from the host's API endpoint. Needs no API endpoint and
// no login.
class ConsoleApi : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;

 private:
  void setApiEndpoint(const std::string& endpoint);
};

}  // namespace offerdesk::plugin::commands
