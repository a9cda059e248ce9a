#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::configuration::platform {

// What differs between the systems for the host's paths; one implementation per system.

// The home directory by this system's rules.
std::string HomeDir();
// Appended to a plug-in's name to form its executable's file name.
std::string_view ExecutableSuffix();
// The separator written between path elements.
char PathSeparator();
// Whether `c` separates path elements on this system.
bool IsPathSeparator(char c);
// Length of a leading volume name ("C:" or "\\host\share" on Windows, nothing elsewhere).
size_t VolumeNameLength(std::string_view path);

}  // namespace offerdesk::common::configuration::platform
