#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Deregisters a template after confirmation.
class TemplateDeregister : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
