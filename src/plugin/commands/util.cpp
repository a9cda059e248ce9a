/*
 * Guards and output shared by the catalog commands: an exact argument count, the endpoint and
 * login checks, and the closing lines of a broker create or update.
 */
#include "plugin/commands/util.h"

#include "common/helpers/visible_text.h"
#include "common/orrivan/configuration/config_helpers/login_guards.h"

namespace offerdesk::plugin::commands {

void RequireArgumentCount(const common::cli::Context& cliContext, std::size_t count,
                          common::terminal::UI& ui) {
  // The count is exact, not a minimum. An extra positional argument also fails, e.g. two given
  // where one is required.
  if (cliContext.Args().size() != count) ui.FailWithUsage(cliContext.CommandName());
}

void RequireEndpointAndLogin(common::plugin::PluginContext& context, common::terminal::UI& ui) {
  common::configuration::PanicOnNoEndpoint(context, ui);
  common::configuration::PanicOnNotLoggedIn(context, ui);
}

void PrintBrokerResult(common::terminal::UI& ui, const std::vector<std::string>& warnings,
                       const std::string& done, const std::string& doneWithWarnings) {
  ui.Ok();
  if (warnings.empty()) {
    ui.Say(done);
  } else {
    ui.Say("\n" + doneWithWarnings);
    for (const auto& warning : warnings) ui.Say(common::helpers::VisibleText(warning));
  }
  ui.Say("");
}

}  // namespace offerdesk::plugin::commands
