/*
 * Checks the Windows home rules through ConfigFilePath and the ".exe" suffix on plugin binaries.
 * The expected values use backslashes and skip NativeSeparators, so these expectations hold only
 * where the native separator is a backslash.
 */
#include <gtest/gtest.h>

#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "support/scoped_env.h"

namespace offerdesk::common::configuration {
namespace {

using offerdesk::testing::ScopedEnv;

TEST(HomeDirWindowsTest, TheHostsFilesLiveInTheWindowsHomeFolder) {
  struct Case {
    const char* name;
    const char* drive;
    const char* path;
    const char* profile;
    const char* orrivan_home;
    const char* config_file;
  };
  // The accented user name passes through unchanged. USERPROFILE counts only when drive and path
  // are both empty. ORRIVAN_HOME wins over the drive and path, and its trailing backslash does not
  // survive.
  const Case cases[] = {
      {"drive and path", "C:", "\\Users\\José", "D:\\Profiles\\x", "",
       "C:\\Users\\José\\.orrivan\\config.json"},
      {"the profile when neither is set", "", "", "D:\\Profiles\\ann", "",
       "D:\\Profiles\\ann\\.orrivan\\config.json"},
      {"ORRIVAN_HOME first", "C:", "\\Users\\ann", "", "E:\\base\\", "E:\\base\\.orrivan\\config.json"},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.Set("HOMEDRIVE", c.drive).Set("HOMEPATH", c.path).Set("USERPROFILE", c.profile);
    // An empty ORRIVAN_HOME counts as unset, so the first two cases fall back to the home-folder
    // rules.
    env.Set("ORRIVAN_HOME", c.orrivan_home);
    EXPECT_EQ(ConfigFilePath(), c.config_file) << c.name;
  }
}

TEST(HomeDirWindowsTest, PluginBinariesCarryTheExeSuffix) {
  ScopedEnv env;
  env.Set("ORRIVAN_HOME", "C:\\base");
  EXPECT_EQ(PluginBinaryLocation("offerdesk"), "C:\\base\\.orrivan\\plugins\\offerdesk\\offerdesk.exe");
}

}  // namespace
}  // namespace offerdesk::common::configuration
