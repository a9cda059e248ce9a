#pragma once

#include <memory>
#include <string>
#include <variant>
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
  // A detail row's value: none, a text, a list of texts or a yes/no.
  using FieldValue = std::variant<std::monostate, std::string, std::vector<std::string>, bool>;

  void printResponse(const models::ServiceOfferingInfo& offeringInfo);
  // Adds the row (label, value) when the value says something: an empty text or list and no
  // value at all give no row; a yes/no always does.
  void addFieldToTable(const std::string& label, const FieldValue& value);

  // The detail table it prints (made when it prints).
  std::unique_ptr<common::terminal::Table> offeringTable_;
};

}  // namespace offerdesk::plugin::commands
