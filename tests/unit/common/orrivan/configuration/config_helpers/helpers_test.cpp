/*
 * Tests the path helpers: where the configuration directory and the files below it resolve from
 * ORRIVAN_HOME or the user's home, how the home directory is found on each platform, and how
 * CleanPath and JoinPath normalise their input. Each test sets up its variables through a
 * ScopedEnv. Expected paths are written with '/' and passed through NativeSeparators before they
 * are compared.
 */
#include "common/orrivan/configuration/config_helpers/helpers.h"

#include <gtest/gtest.h>

#include "support/platform.h"
#include "support/scoped_env.h"

namespace offerdesk::common::configuration {
namespace {

using offerdesk::testing::kWindows;
using offerdesk::testing::NativeSeparators;
using offerdesk::testing::ScopedEnv;
using offerdesk::testing::SetHomeDir;

TEST(ConfigPathsTest, LayoutUnderOrrivanHome) {
  ScopedEnv env;
  // HOME is set as well, so the expected paths show that ORRIVAN_HOME wins, and its trailing slash
  // does not survive into "/srv/base/.orrivan".
  env.Set("ORRIVAN_HOME", "/srv/base/");
  SetHomeDir(env, "/home/someone");

  EXPECT_EQ(ConfigDir(), NativeSeparators("/srv/base/.orrivan"));
  EXPECT_EQ(ConfigFilePath(), NativeSeparators("/srv/base/.orrivan/config.json"));
  EXPECT_EQ(PluginRepoDir(), NativeSeparators("/srv/base/.orrivan/plugins"));
  EXPECT_EQ(PluginsConfigFilePath(), NativeSeparators("/srv/base/.orrivan/plugins/config.json"));
  EXPECT_EQ(PluginDir("offerdesk"), NativeSeparators("/srv/base/.orrivan/plugins/offerdesk"));
  // The binary sits in the plugin's own directory under the plugin's name, with ".exe" added only
  // on Windows.
  EXPECT_EQ(PluginBinaryLocation("offerdesk"),
            NativeSeparators("/srv/base/.orrivan/plugins/offerdesk/offerdesk") + (kWindows ? ".exe" : ""));
}

TEST(ConfigPathsTest, EnvironmentIsReadOnEveryCall) {
  ScopedEnv env;
  env.Unset("ORRIVAN_HOME");
  SetHomeDir(env, "/home/first");
  EXPECT_EQ(ConfigFilePath(), NativeSeparators("/home/first/.orrivan/config.json"));

  // The second call sees the new HOME, so the helpers never cache a resolved path.
  SetHomeDir(env, "/home/second");
  EXPECT_EQ(ConfigFilePath(), NativeSeparators("/home/second/.orrivan/config.json"));

  env.Set("ORRIVAN_HOME", "");  // empty counts as unset
  EXPECT_EQ(ConfigDir(), NativeSeparators("/home/second/.orrivan"));

  // A relative value stays relative but is cleaned: "relative/./dir/../base" becomes
  // "relative/base".
  env.Set("ORRIVAN_HOME", "relative/./dir/../base");
  EXPECT_EQ(ConfigDir(), NativeSeparators("relative/base/.orrivan"));

  // With no home variable at all, UserHomeDir is "", and the empty element is dropped, which
  // leaves the relative path ".orrivan/config.json".
  env.Unset("ORRIVAN_HOME").Unset("HOME").Unset("HOMEDRIVE").Unset("HOMEPATH").Unset("USERPROFILE");
  EXPECT_EQ(UserHomeDir(), "");
  EXPECT_EQ(ConfigFilePath(), NativeSeparators(".orrivan/config.json"));
}

TEST(HomeDirTest, WindowsRules) {
  struct Case {
    const char* drive;
    const char* path;
    const char* profile;
    const char* want;
  };
  // HOMEDRIVE and HOMEPATH are joined whenever either is set, so a drive alone gives "C:".
  // USERPROFILE is used only when both are empty, and when all three are empty the result is "".
  const Case cases[] = {
      {"C:", "\\Users\\ann", "D:\\Profiles\\ann", "C:\\Users\\ann"},
      {"", "\\Users\\ann", "D:\\Profiles\\ann", "\\Users\\ann"},
      {"C:", "", "D:\\Profiles\\ann", "C:"},
      {"", "", "D:\\Profiles\\ann", "D:\\Profiles\\ann"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    env.Set("HOMEDRIVE", c.drive).Set("HOMEPATH", c.path).Set("USERPROFILE", c.profile);
    EXPECT_EQ(WindowsHomeDirFromEnvironment(), c.want) << c.drive << "|" << c.path << "|" << c.profile;
  }
}

TEST(HomeDirTest, EachPlatformHasItsOwnRule) {
  ScopedEnv env;
  // On Windows UserHomeDir follows the drive-and-path rule even though HOME is set, while
  // PosixHomeDirFromEnvironment reads HOME on every platform.
  env.Set("HOME", "/home/ann").Set("HOMEDRIVE", "C:").Set("HOMEPATH", "\\x").Set("USERPROFILE", "D:\\y");
  EXPECT_EQ(PosixHomeDirFromEnvironment(), "/home/ann");
  EXPECT_EQ(UserHomeDir(), kWindows ? "C:\\x" : "/home/ann");
}

TEST(CleanPathTest, Cleans) {
  struct Case {
    const char* in;
    const char* want;
  };
  // An empty input gives ".". A ".." that would climb above the root is dropped, so "/../a"
  // becomes "/a", while leading ".." in a relative path is kept. Names that merely contain dots,
  // such as "..a", are left alone.
  const Case cases[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//a//b///", "/a/b"},
      {"a/./b/.", "a/b"},
      {"a/b/../c", "a/c"},
      {"a/..", "."},
      {"../../a", "../../a"},
      {"a/../../b", "../b"},
      {"/../a", "/a"},
      {"/a/b/../../..", "/"},
      {"..a/b..", "..a/b.."},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), NativeSeparators(c.want)) << "\"" << c.in << "\"";
}

TEST(JoinPathTest, DropsEmptyElementsAndCleans) {
  // Empty elements add no separator, so no leading slash appears. "/base/", "./x" and "../y" clean
  // to "/base/y". All-empty input gives "", unlike CleanPath(""), which gives ".".
  EXPECT_EQ(JoinPath({"", ".orrivan"}), ".orrivan");
  EXPECT_EQ(JoinPath({"/base/", "", "./x", "../y"}), NativeSeparators("/base/y"));
  EXPECT_EQ(JoinPath({"", ""}), "");
}

}  // namespace
}  // namespace offerdesk::common::configuration
