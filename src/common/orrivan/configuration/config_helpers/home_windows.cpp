/*
 * Windows answers to the platform questions: the Windows home rules, ".exe" executables, a
 * backslash written between elements while either slash is accepted, and drive or UNC volume
 * names.
 */
#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "common/orrivan/configuration/config_helpers/platform.h"

namespace offerdesk::common::configuration::platform {

std::string HomeDir() { return WindowsHomeDirFromEnvironment(); }
std::string_view ExecutableSuffix() { return ".exe"; }
char PathSeparator() { return '\\'; }
bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

size_t VolumeNameLength(std::string_view path) {
  // Any character before a colon counts as a drive here.
  if (path.size() >= 2 && path[1] == ':') return 2;
  // UNC form: two separators, a host name, a separator and a share name.
  if (path.size() >= 5 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && !IsPathSeparator(path[2])) {
    size_t i = 3;
    while (i < path.size() && !IsPathSeparator(path[i])) ++i;
    // With no share name after the host there is no volume; for \\srv\share\x the result is 11,
    // covering \\srv\share.
    if (i + 1 >= path.size() || IsPathSeparator(path[i + 1])) return 0;
    ++i;
    while (i < path.size() && !IsPathSeparator(path[i])) ++i;
    return i;
  }
  return 0;
}

}  // namespace offerdesk::common::configuration::platform
