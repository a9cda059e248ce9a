#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/failure.h"
#include "common/plugin/plugin.h"

namespace offerdesk::common::plugin {

// Turns a failure into the process's exit status, printing what must be printed: a message
// failure's text goes to `out` with a line feed.
int ExitStatusForFailure(const errors::Failure& failure, std::ostream& out);

// Carries out a command line other than the metadata request: makes the core configuration
// (whose load and save failures end the run with "Configuration error: <message>"), builds the
// plug-in context and calls the plug-in's Run. Returns the exit status.
class PluginRunner {
 public:
  explicit PluginRunner(std::unique_ptr<configuration::ReadWriter> config) : config_(std::move(config)) {}
  int Run(Plugin& plugin, const std::vector<std::string>& args);

 private:
  // The run's core configuration, which the plug-in context borrows.
  std::unique_ptr<configuration::ReadWriter> config_;
};

// The command run of the host protocol: a fresh core configuration store and a runner. The one
// place where a failure raised anywhere in the run (configuration, context, command) becomes
// the exit status, through ExitStatusForFailure.
int RunCommand(Plugin& plugin, const std::vector<std::string>& args);

}  // namespace offerdesk::common::plugin
