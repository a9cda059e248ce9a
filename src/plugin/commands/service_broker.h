#pragma once

#include <string>

#include "plugin/commands/command.h"
#include "plugin/models/service.h"

namespace offerdesk::plugin::commands {

// Shows who created a service broker and which organisation owns it. The console API and the
// provisioning catalog describe both differently, so each has its own layout.
class ServiceBroker : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;

 private:
  // The console API's layout: the creator and the organisation as plain texts, each only when
  // the console names one.
  void printResponse(const std::string& name, const models::ServiceBrokerInfo& broker);
  // The provisioning catalog's layout: a user with its id, else the client that created the
  // broker; the organisation with its id, else "Not defined".
  void printResponseBSS(const std::string& brokerName, const models::ServiceBrokerInfo& brokerInfo);
};

}  // namespace offerdesk::plugin::commands
