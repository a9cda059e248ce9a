#pragma once

#include <string>
#include <vector>

#include "common/plugin/plugin.h"

namespace offerdesk::common::plugin {

// The host protocol's entry. With exactly one argument "SendMetadata" (case-sensitive, not
// trimmed) it writes the plug-in's metadata JSON to standard output, nothing before or after,
// and returns 0; with any other command line it hands the arguments after the program name to
// the command run. Returns the process's exit status.
int Start(Plugin& plugin, const std::vector<std::string>& process_args);

}  // namespace offerdesk::common::plugin
