/*
 * Sends the process either to the metadata request or to a normal command run.
 */
#include "common/plugin/plugin_shim.h"

#include <cstdio>

#include "common/plugin/plugin_runner.h"

namespace offerdesk::common::plugin {

int Start(Plugin& plugin, const std::vector<std::string>& process_args) {
  if (process_args.size() == 2 && process_args[1] == "SendMetadata") {
    const auto document = MetadataJSON(plugin.GetMetadata());
    if (!document) return 1;  // never a partial document
    std::fwrite(document->data(), 1, document->size(), stdout);
    // A failed flush means the document may not have arrived whole, so it reports 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::vector<std::string> args;
  // The guard keeps begin() + 1 off an empty vector; the program name is dropped.
  if (!process_args.empty()) args.assign(process_args.begin() + 1, process_args.end());
  return RunCommand(plugin, args);
}

}  // namespace offerdesk::common::plugin
