#include "common/orrivan/configuration/config_helpers/helpers.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace offerdesk::common::configuration {
namespace {

using offerdesk::testing::ScopedEnv;

TEST(ConfigPathsTest, LayoutUnderOrrivanHome) {
  ScopedEnv env;
  env.Set("ORRIVAN_HOME", "/srv/base/").Set("HOME", "/home/someone");

  EXPECT_EQ(ConfigDir(), "/srv/base/.orrivan");
  EXPECT_EQ(ConfigFilePath(), "/srv/base/.orrivan/config.json");
  EXPECT_EQ(PluginRepoDir(), "/srv/base/.orrivan/plugins");
  EXPECT_EQ(PluginsConfigFilePath(), "/srv/base/.orrivan/plugins/config.json");
  EXPECT_EQ(PluginDir("offerdesk"), "/srv/base/.orrivan/plugins/offerdesk");
  EXPECT_EQ(PluginBinaryLocation("offerdesk"), "/srv/base/.orrivan/plugins/offerdesk/offerdesk");
}

TEST(ConfigPathsTest, EnvironmentIsReadOnEveryCall) {
  ScopedEnv env;
  env.Unset("ORRIVAN_HOME").Set("HOME", "/home/first");
  EXPECT_EQ(ConfigFilePath(), "/home/first/.orrivan/config.json");

  env.Set("HOME", "/home/second");
  EXPECT_EQ(ConfigFilePath(), "/home/second/.orrivan/config.json");

  env.Set("ORRIVAN_HOME", "");  // empty counts as unset
  EXPECT_EQ(ConfigDir(), "/home/second/.orrivan");

  env.Set("ORRIVAN_HOME", "relative/./dir/../base");
  EXPECT_EQ(ConfigDir(), "relative/base/.orrivan");

  env.Unset("ORRIVAN_HOME").Unset("HOME");
  EXPECT_EQ(UserHomeDir(), "");
  EXPECT_EQ(ConfigFilePath(), ".orrivan/config.json");
}

TEST(HomeDirTest, WindowsRules) {
  struct Case {
    const char* drive;
    const char* path;
    const char* profile;
    const char* want;
  };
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

TEST(HomeDirTest, PosixUsesHome) {
  ScopedEnv env;
  env.Set("HOME", "/home/ann").Set("HOMEDRIVE", "C:").Set("HOMEPATH", "\\x").Set("USERPROFILE", "D:\\y");
  EXPECT_EQ(PosixHomeDirFromEnvironment(), "/home/ann");
  EXPECT_EQ(UserHomeDir(), "/home/ann");
}

TEST(CleanPathTest, Cleans) {
  struct Case {
    const char* in;
    const char* want;
  };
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
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.want) << "\"" << c.in << "\"";
}

TEST(JoinPathTest, DropsEmptyElementsAndCleans) {
  EXPECT_EQ(JoinPath({"", ".orrivan"}), ".orrivan");
  EXPECT_EQ(JoinPath({"/base/", "", "./x", "../y"}), "/base/y");
  EXPECT_EQ(JoinPath({"", ""}), "");
}

}  // namespace
}  // namespace offerdesk::common::configuration
