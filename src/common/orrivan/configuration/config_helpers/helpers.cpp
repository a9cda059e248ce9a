/*
 * Builds the host's directory and file paths from environment variables and normalises path text.
 * Every path here starts from ConfigDir, which takes ORRIVAN_HOME or else the platform's home
 * directory, and is extended with JoinPath, which hands its result to CleanPath. CleanPath asks
 * the platform functions for the separator and the volume-name length, so the same text cleans
 * differently on Windows and POSIX.
 */
#include "common/orrivan/configuration/config_helpers/helpers.h"

#include "common/helpers/environment.h"
#include "common/orrivan/configuration/config_helpers/platform.h"

namespace offerdesk::common::configuration {
namespace {

std::string Env(std::string_view name) { return helpers::Getenv(name); }

}  // namespace

std::string WindowsHomeDirFromEnvironment() {
  // HOMEDRIVE alone or HOMEPATH alone also makes this non-empty, so USERPROFILE is consulted only
  // when both are empty.
  std::string home = Env(kHomeDriveEnvironmentVariable) + Env(kHomePathEnvironmentVariable);
  if (!home.empty()) return home;
  return Env(kUserProfileEnvironmentVariable);
}

std::string PosixHomeDirFromEnvironment() { return Env(kHomeEnvironmentVariable); }

std::string UserHomeDir() { return platform::HomeDir(); }

std::string ConfigDir() {
  std::string base = Env(kConfigHomeEnvironmentVariable);
  if (base.empty()) base = UserHomeDir();
  return JoinPath({base, ".orrivan"});
}

std::string ConfigFilePath() { return JoinPath({ConfigDir(), "config.json"}); }

std::string PluginRepoDir() { return JoinPath({ConfigDir(), "plugins"}); }

std::string PluginsConfigFilePath() { return JoinPath({PluginRepoDir(), "config.json"}); }

std::string PluginDir(std::string_view name) { return JoinPath({PluginRepoDir(), name}); }

std::string PluginBinaryLocation(std::string_view name) {
  // The suffix is appended after cleaning, so for "x" on Windows the result ends in
  // plugins\x\x.exe.
  return JoinPath({PluginDir(name), name}) + std::string(platform::ExecutableSuffix());
}

std::string JoinPath(std::initializer_list<std::string_view> elements) {
  std::string joined;
  for (std::string_view element : elements) {
    // Skipping empty elements keeps a leading empty one from adding a separator that would make
    // the result rooted: {"", "a"} gives "a", not "/a".
    if (element.empty()) continue;
    if (!joined.empty()) joined.push_back(platform::PathSeparator());
    joined.append(element);
  }
  if (joined.empty()) return joined;
  return CleanPath(joined);
}

std::string CleanPath(std::string_view path) {
  const size_t volume_length = platform::VolumeNameLength(path);
  const std::string volume(path.substr(0, volume_length));
  path.remove_prefix(volume_length);
  if (path.empty()) {
    // A bare share name ("\\host\share") is already clean; a bare drive means its current
    // directory.
    return (volume_length > 1 && volume[1] != ':') ? volume : volume + ".";
  }

  const char sep = platform::PathSeparator();
  const auto is_sep = [](char c) { return platform::IsPathSeparator(c); };
  const bool rooted = is_sep(path[0]);
  const size_t n = path.size();

  std::string out;
  size_t r = 0;
  // Up to this length `out` holds a root or leading ".." elements that ".." must not remove.
  size_t dotdot = 0;
  if (rooted) {
    out.push_back(sep);
    r = 1;
    dotdot = 1;
  }
  while (r < n) {
    if (is_sep(path[r])) {
      ++r;
    } else if (path[r] == '.' && (r + 1 == n || is_sep(path[r + 1]))) {
      // A "." at the last position is taken here, so the ".." test below can read path[r + 1]
      // without running past the end.
      ++r;
    } else if (path[r] == '.' && path[r + 1] == '.' && (r + 2 == n || is_sep(path[r + 2]))) {
      r += 2;
      if (out.size() > dotdot) {
        // Cut back to the last separator above the protected prefix: "/a/b" with dotdot 1 becomes
        // "/a", then "/"; "a" with dotdot 0 becomes "".
        size_t w = out.size() - 1;
        while (w > dotdot && !is_sep(out[w])) --w;
        out.resize(w);
      } else if (!rooted) {
        // Only a relative path gets here, since a rooted one drops ".." at the root; the new ".."
        // becomes part of the protected prefix, so a later ".." cannot remove it.
        if (!out.empty()) out.push_back(sep);
        out += "..";
        dotdot = out.size();
      }
    } else {
      if ((rooted && out.size() != 1) || (!rooted && !out.empty())) out.push_back(sep);
      for (; r < n && !is_sep(path[r]); ++r) out.push_back(path[r]);
    }
  }
  // push_back rather than assigning a literal: GCC 12 at -O3 warns, wrongly, of overlapping copies.
  if (out.empty()) out.push_back('.');
  return volume + out;
}

}  // namespace offerdesk::common::configuration
