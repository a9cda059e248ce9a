#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace offerdesk::common::configuration {

// Where the host CLI keeps its files. The plug-in must find exactly the directory the host
// uses, so every call reads the environment afresh and nothing is cached.

// The environment variables those directories come from.
inline constexpr std::string_view kHomeEnvironmentVariable = "HOME";
inline constexpr std::string_view kHomeDriveEnvironmentVariable = "HOMEDRIVE";
inline constexpr std::string_view kHomePathEnvironmentVariable = "HOMEPATH";
inline constexpr std::string_view kUserProfileEnvironmentVariable = "USERPROFILE";
inline constexpr std::string_view kConfigHomeEnvironmentVariable = "ORRIVAN_HOME";

// The user's home directory: on Windows HOMEDRIVE followed by HOMEPATH when that is
// non-empty, else USERPROFILE; elsewhere HOME. Empty when the variables are.
std::string UserHomeDir();

// The host's configuration directory: ".orrivan" under ORRIVAN_HOME when that is non-empty,
// else under the home directory (relative to the working directory when both are empty).
std::string ConfigDir();
// The core configuration file, "config.json" in ConfigDir().
std::string ConfigFilePath();
// The directory holding one sub-directory per installed plug-in.
std::string PluginRepoDir();
// The host's registry of installed plug-ins.
std::string PluginsConfigFilePath();
// The directory of the plug-in registered as `name`.
std::string PluginDir(std::string_view name);
// The executable of the plug-in registered as `name` (".exe" appended on Windows).
std::string PluginBinaryLocation(std::string_view name);

// Joins path elements with the system's separator and cleans the result (see CleanPath).
// Empty elements are dropped; all elements empty give "".
std::string JoinPath(std::initializer_list<std::string_view> elements);

// The shortest path naming the same file by pure text processing: repeated separators
// collapse, "." elements vanish, ".." removes the element before it (and vanishes at the
// root), a trailing separator goes. An empty path gives ".".
std::string CleanPath(std::string_view path);

// The home directory rules of each system, kept apart from the choice of system so both can
// be checked anywhere.
std::string WindowsHomeDirFromEnvironment();
std::string PosixHomeDirFromEnvironment();

}  // namespace offerdesk::common::configuration
