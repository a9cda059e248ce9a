#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// Records the program's invocation name: the first process argument exactly as passed
// (argv[0]). The process entry calls it first thing.
void SetInvocationName(std::string name);

// The recorded invocation name. Until one is recorded: the first argument of this process as
// the system lists it (/proc/self/cmdline, where that exists), else the empty text.
std::string InvocationName();

// `text` with every "${COMMAND_NAME}" replaced by InvocationName(), so help texts name the
// program the way the user started it.
std::string R(std::string_view text);

}  // namespace offerdesk::common::helpers
