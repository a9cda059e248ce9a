/*
 * Runs one plug-in command over a fresh core configuration and turns any exception escaping it
 * into an exit status.
 */
#include "common/plugin/plugin_runner.h"

#include <iostream>

#include "common/orrivan/errors/failure.h"
#include "common/plugin/plugin_context.h"

namespace offerdesk::common::plugin {

int ExitStatusForFailure(const errors::Failure& failure, std::ostream& out) {
  // Only failures that carry text print anything; the others just give their status.
  if (failure.PrintsText()) {
    out << failure.Text() << "\n";
    out.flush();
  }
  return failure.ExitStatus();
}

int PluginRunner::Run(Plugin& plugin, const std::vector<std::string>& args) {
  const std::string name = plugin.GetMetadata().Name;
  auto context = NewPluginContext(name, *config_);
  return plugin.Run(*context, args);
}

int RunCommand(Plugin& plugin, const std::vector<std::string>& args) {
  try {
    // The callback throws, so a configuration load or save error leaves through runner.Run into
    // the first catch below.
    auto config = configuration::NewCoreConfig(
        [](const errors::Error& error) { throw errors::Failure("Configuration error: " + error.Message()); });
    PluginRunner runner(std::move(config));
    return runner.Run(plugin, args);
  } catch (const errors::Failure& failure) {
    return ExitStatusForFailure(failure, std::cout);
  } catch (const std::exception& error) {
    // Any other standard exception is wrapped as a text failure built from what() and printed the
    // same way.
    return ExitStatusForFailure(errors::Failure::FromText(error.what()), std::cout);
  }
}

}  // namespace offerdesk::common::plugin
