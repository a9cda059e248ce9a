#pragma once

#include <string>
#include <string_view>

#include "common/orrivan/terminal/ui.h"

namespace offerdesk::common::configuration {

// What the login guards ask. The core configuration and the plug-in context both answer it.
class ConfigChecker {
 public:
  virtual ~ConfigChecker() = default;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasOrganization() = 0;
  virtual bool HasSpace() = 0;
  virtual bool IsLoggedIn() = 0;
};

// Without an API endpoint: says "No API endpoint set. Use 'orrivan api' to set an endpoint."
// (the command in the command colour) and ends the command with the quiet failure.
void PanicOnNoEndpoint(ConfigChecker& checker, terminal::UI& ui);

// Without a login: says "Not logged in. Use 'orrivan login' to log in." and ends the command
// with the quiet failure.
void PanicOnNotLoggedIn(ConfigChecker& checker, terminal::UI& ui);

// "orrivan <word>" in the command colour.
std::string getCommandPrompt(std::string_view word);

}  // namespace offerdesk::common::configuration
