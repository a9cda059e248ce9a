#pragma once

#include <vector>

#include "plugin/commands/command.h"
#include "plugin/models/service.h"

namespace offerdesk::plugin::commands {

// Lists the public service offerings.
class ServiceOfferings : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;

 private:
  // One row per offering, in the order the service sent them; `showDescription` adds the two
  // description columns. The texts move into the table.
  void printResponse(std::vector<models::ServiceOfferingInfo> offeringsInfo, bool showDescription);
};

}  // namespace offerdesk::plugin::commands
