#pragma once

#include <algorithm>
#include <string>

#include "support/scoped_env.h"

namespace offerdesk::testing {

// Whether the tests are built for Windows: the few facts that differ there (path separators,
// where the home folder comes from, where the system locale comes from) are chosen with it.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// `path` with each '/' written as the platform's separator.
inline std::string NativeSeparators(std::string path) {
  if (kWindows) std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Makes `home` the user's home folder the way the platform says it: HOME on POSIX systems,
// USERPROFILE (with HOMEDRIVE and HOMEPATH unset, as they would win) on Windows.
inline void SetHomeDir(ScopedEnv& env, const std::string& home) {
  if (kWindows) {
    env.Unset("HOMEDRIVE").Unset("HOMEPATH").Set("USERPROFILE", home);
  } else {
    env.Set("HOME", home);
  }
}

}  // namespace offerdesk::testing
