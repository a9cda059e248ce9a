/*
 * Guards that end a command early when the configuration checker reports no API endpoint or no
 * login, first printing a hint that names the command to run.
 */
#include "common/orrivan/configuration/config_helpers/login_guards.h"

#include "common/orrivan/terminal/color.h"

namespace offerdesk::common::configuration {

std::string getCommandPrompt(std::string_view word) {
  // The word is joined to "orrivan " before colouring, so the whole command is coloured as one
  // piece.
  return terminal::CommandColor("orrivan " + std::string(word));
}

void PanicOnNoEndpoint(ConfigChecker& checker, terminal::UI& ui) {
  if (checker.HasAPIEndpoint()) return;
  ui.Say("No API endpoint set. Use '{}' to set an endpoint.\n", getCommandPrompt("api"));
  errors::PanicQuietly();
}

void PanicOnNotLoggedIn(ConfigChecker& checker, terminal::UI& ui) {
  if (checker.IsLoggedIn()) return;
  ui.Say("Not logged in. Use '{}' to log in.\n", getCommandPrompt("login"));
  errors::PanicQuietly();
}

}  // namespace offerdesk::common::configuration
