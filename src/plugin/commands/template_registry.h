#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Lists the template registry.
class TemplateRegistry : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
