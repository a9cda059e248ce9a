#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Registers a template's metadata URL.
class TemplateRegister : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
