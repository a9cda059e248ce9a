/*
 * POSIX answers to the platform questions: HOME as the home directory, no executable suffix, only
 * '/' as separator, and no volume name, so CleanPath treats the whole path as elements.
 */
#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "common/orrivan/configuration/config_helpers/platform.h"

namespace offerdesk::common::configuration::platform {

std::string HomeDir() { return PosixHomeDirFromEnvironment(); }
std::string_view ExecutableSuffix() { return ""; }
char PathSeparator() { return '/'; }
bool IsPathSeparator(char c) { return c == '/'; }
size_t VolumeNameLength(std::string_view) { return 0; }

}  // namespace offerdesk::common::configuration::platform
