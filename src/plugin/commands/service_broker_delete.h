#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Deletes a service broker after confirmation.
class ServiceBrokerDelete : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
