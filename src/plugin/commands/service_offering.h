#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/commands/command.h"
#include "plugin/models/service.h"

namespace offerdesk::plugin::commands {

// Shows every known property of one service offering.
class ServiceOffering : public Command {
 public:
  using Command::Command;
  void Run(const common::cli::Context& cliContext) override;

 private:
  void printResponse(const models::ServiceOfferingInfo& offeringInfo);
  // Adds the row (label, value) when the value says something: an empty text or list gives no
  // row; a yes/no always gives one (translated).
  void addFieldToTable(const std::string& label, const std::string& text);
  void addFieldToTable(const std::string& label, const std::vector<std::string>& texts);
  void addFieldToTable(const std::string& label, bool flag);
  // A literal would otherwise be taken for a yes/no.
  void addFieldToTable(const std::string& label, const char* text) = delete;

  // The detail table it prints (made when it prints).
  std::unique_ptr<common::terminal::Table> offering_table_;
};

}  // namespace offerdesk::plugin::commands
