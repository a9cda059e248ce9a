#pragma once

namespace offerdesk::plugin::main {

// The plug-in's registered name; also the name of its directory under the host's plug-ins.
inline constexpr const char* kPluginName = "offerdesk";

}  // namespace offerdesk::plugin::main
