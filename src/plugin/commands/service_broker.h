#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Shows who created a service broker and which organisation owns it.
class ServiceBroker : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
