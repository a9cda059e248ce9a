// The POSIX member of the system locale pair: the locale comes from the environment, as the C
// library's would. (Windows asks the system for the user's locale; the end-to-end tests set it
// through wine.)
#include "common/orrivan/i18n/detection/detector.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace offerdesk::common::i18n::detection {
namespace {

TEST(SystemLocaleDetectorTest, ReadsTheFirstSetVariableWithoutEncodingOrModifier) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "fr_FR", "it_IT", "de_DE", "de"},
      {"", "fr_FR.ISO-8859-1", "it_IT", "fr_FR", "fr"},
      {"", "", "zh_TW.UTF-8", "zh_TW", "zh"},
      {"", "", "ca_ES@valencia", "ca_ES", "ca"},
      {"", "", "de_DE.UTF-8@euro", "de_DE", "de"},
      {"", "", "ja", "ja", "ja"},
      // The C library's own locales say nothing about the user's language.
      {"C", "fr_FR", "it_IT", "", ""},
      {"", "POSIX", "it_IT", "", ""},
      {"", "", "C.UTF-8", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all) + "|" + c.lc_messages + "|" + c.lang);
    testing::ScopedEnv env;
    env.Set("LC_ALL", c.lc_all).Set("LC_MESSAGES", c.lc_messages).Set("LANG", c.lang);
    SystemLocaleDetector detector;
    EXPECT_EQ(detector.DetectLocale(), c.locale);
    EXPECT_EQ(detector.DetectLanguage(), c.language);
  }
}

TEST(SystemLocaleDetectorTest, UnsetVariablesCountAsEmpty) {
  testing::ScopedEnv env;
  env.Unset("LC_ALL").Unset("LC_MESSAGES").Set("LANG", "pt_BR.UTF-8");
  EXPECT_EQ(SystemLocaleDetector().DetectLocale(), "pt_BR");
}

}  // namespace
}  // namespace offerdesk::common::i18n::detection
