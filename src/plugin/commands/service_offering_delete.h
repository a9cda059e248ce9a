#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Deletes a service offering after confirmation.
class ServiceOfferingDelete : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
