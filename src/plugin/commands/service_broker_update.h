#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Updates a service broker from JSON text or a JSON file.
class ServiceBrokerUpdate : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
