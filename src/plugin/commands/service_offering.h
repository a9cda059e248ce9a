#pragma once

#include "plugin/commands/command.h"

namespace offerdesk::plugin::commands {

// Shows every known property of one service offering.
class ServiceOffering : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;

 private:
  // The detail table it prints (made when it prints).
  std::unique_ptr<common::terminal::Table> offeringTable_;
};

}  // namespace offerdesk::plugin::commands
