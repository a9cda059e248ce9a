/*
 * Checks that start-up picks the translation locale from the host configuration file under a
 * temporary home, or from the system locale when that file is missing or unusable, and that the
 * plugin and shared translation functions both end up on the same locale. The fixture points every
 * home variable at one temporary directory and puts both global functions back after each test.
 */
#include "common/orrivan/i18n/startup.h"

#include <gtest/gtest.h>

#include "common/orrivan/i18n/i18n.h"
#include "plugin/i18n/i18n.h"
#include "support/platform.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::plugin::i18n {
namespace {

// Runs the process start-up of both catalogues against a host configuration in a temporary
// home, and puts both translation functions back afterwards.
class CatalogueStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All three home variables point at the same temporary directory, so the configuration is read
    // and written there whichever variable the lookup uses.
    env_.Set("ORRIVAN_HOME", home_.str()).Set("CF_HOME", home_.str()).Set("HOME", home_.str());
  }
  void TearDown() override {
    // Start-up reassigns both globals, so without this a test's locale would carry over into later
    // tests.
    T = saved_plugin_;
    common::i18n::T = saved_shared_;
  }
  // The system locale comes from the environment on POSIX systems only: Windows asks the system
  // (the end-to-end tests set it there through wine).
  static bool SystemLocaleFollowsLang() { return !testing::kWindows; }
  void StartUp() {
    T = common::i18n::InitAtStartup(PluginCatalogues());
    common::i18n::T = common::i18n::InitAtStartup(common::i18n::SharedCatalogues());
  }

  testing::TempDir home_;
  testing::ScopedEnv env_;
  // Member initialisers run when the fixture is built, before SetUp or any StartUp call, so these
  // hold the functions from before the test.
  TranslateFunc saved_plugin_ = T;
  TranslateFunc saved_shared_ = common::i18n::T;
};

TEST_F(CatalogueStartupTest, ConfiguredLocaleBindsBothFunctions) {
  testing::WriteFile(home_ / ".orrivan" / "config.json", R"({"Locale": "it_IT"})");
  // The environment names another locale, so the expected "it_IT" shows that the configuration
  // wins over the system locale.
  env_.Set("LC_ALL", "de_DE.UTF-8");
  StartUp();
  EXPECT_EQ(T.locale(), "it_IT");
  EXPECT_EQ(common::i18n::T.locale(), "it_IT");
  // A translation that differs from its English key shows that a catalogue was loaded, not just
  // that a locale name was set.
  EXPECT_NE(T("Yes"), "Yes");
  EXPECT_NE(common::i18n::T("Console API endpoint: "), "Console API endpoint: ");
}

TEST_F(CatalogueStartupTest, WithoutConfigurationTheSystemLocaleDecidesAndTheFileIsCreated) {
  if (!SystemLocaleFollowsLang()) GTEST_SKIP() << "the system locale is not read from LANG here";
  env_.Set("LC_ALL", "").Set("LC_MESSAGES", "").Set("LANG", "ja_JP.UTF-8");
  StartUp();
  EXPECT_EQ(T.locale(), "ja_JA");
  EXPECT_EQ(common::i18n::T.locale(), "ja_JA");
  // With no file at the start, a non-empty file afterwards means start-up wrote the configuration.
  EXPECT_FALSE(testing::ReadFile(home_ / ".orrivan" / "config.json").empty());
}

TEST_F(CatalogueStartupTest, UnreadableConfigurationAndUnknownLocaleFallBack) {
  if (!SystemLocaleFollowsLang()) GTEST_SKIP() << "the system locale is not read from LANG here";
  struct Case {
    const char* config;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"{not json", "fr_CA.UTF-8", "fr_FR"},
      {R"({"Locale": "fr-FR"})", "C", "en_US"},
      {R"({"Locale": 42})", "zh_HK", "zh_Hant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // Each case overwrites the same file, and StartUp runs again to rebind both functions.
    testing::WriteFile(home_ / ".orrivan" / "config.json", c.config);
    env_.Set("LC_ALL", "").Set("LC_MESSAGES", "").Set("LANG", c.lang);
    StartUp();
    EXPECT_EQ(T.locale(), c.expected);
    EXPECT_EQ(common::i18n::T.locale(), c.expected);
  }
}

}  // namespace
}  // namespace offerdesk::plugin::i18n
