#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/plugin/plugin.h"

namespace offerdesk::plugin::main {

// The plug-in's registered name; also the name of its directory under the host's plug-ins.
inline constexpr const char* kPluginName = "offerdesk";

// The catalog plug-in: its metadata, and the dispatch of one command line to a command object.
class CatalogPlugin : public common::plugin::Plugin {
 public:
  // Name "offerdesk", the version CMake gives (plugin/version.h), lowest host version 0.3.3, no
  // namespaces, COMMANDS.
  common::plugin::PluginMetadata GetMetadata() override;

  // Sets up the run (colours, trace), parses "catalog" + args and runs the named command;
  // returns 0 when the command completes or is declined. A failure raised by the command
  // propagates to the runner, which turns it into the exit status; the run's trace is closed
  // on the way out either way.
  int Run(common::plugin::PluginContext& context, const std::vector<std::string>& args) override;
};

// The whole process: start-up (catalogues, command table, help), then the host protocol.
int Main(const std::vector<std::string>& process_args);

}  // namespace offerdesk::plugin::main
