#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Lists the public service offerings: one row per offering, in the order the service sent them,
// read as the answer arrives; `-d` adds the two description columns. Only the cells shown are
// kept, in the table, until it prints.
class ServiceOfferings : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;
};

}  // namespace offerdesk::plugin::commands
