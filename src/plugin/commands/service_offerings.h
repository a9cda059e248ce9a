#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Lists the public service offerings.
class ServiceOfferings : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
