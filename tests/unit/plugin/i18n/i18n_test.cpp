/*
 * Tests how the plug-in chooses, loads and looks up its translation catalogues. Init is given a
 * FakeCoreConfig with a configured locale and a FixedDetector that returns a fixed locale and
 * language; the test checks which locale the resulting translator reports. initWithLocale and
 * loadFromAsset load a named catalogue directly, and Asset looks up embedded files by path.
 */
#include "plugin/i18n/i18n.h"

#include <gtest/gtest.h>

#include "common/orrivan/i18n/i18n.h"
#include "support/fake_core_config.h"
#include "support/fixed_detector.h"

namespace offerdesk::plugin::i18n {
namespace {

using common::i18n::Asset;
using common::i18n::initWithLocale;
using common::i18n::loadFromAsset;
using common::i18n::resourcePath;
using testing::FixedDetector;

// A configured locale wins only if it names a catalogue exactly; "fr-FR" and "fr_fr" are rejected
// even though fr_FR exists. Otherwise the detected locale decides: zh-TW and zh-HK map to zh_Hant,
// zh-CN and zh-SG to zh_Hans. Failing that, the detected language decides, as zh-MO going to
// zh_Hans through "zh". Anything else ends in en_US.
TEST(PluginLocaleChoiceTest, LoadsTheCatalogueOfTheChosenLocale) {
  struct Case {
    const char* configured;
    const char* detected_locale;
    const char* detected_language;
    const char* expected;
  };
  const Case cases[] = {
      {"", "de-DE", "de", "de_DE"},
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-HK", "zh", "zh_Hant"},
      {"", "zh-CN", "zh", "zh_Hans"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "zh-MO", "zh", "zh_Hans"},  // through the language
      {"", "ja-JP", "ja", "ja_JA"},    // through the language
      {"", "en-GB", "en", "en_US"},    // through the language
      {"", "nl-NL", "nl", "en_US"},    // the final default
      {"", "fr-CA", "fr", "fr_FR"},
      {"", "", "", "en_US"},  // detection failed
      {"it_IT", "de-DE", "de", "it_IT"},
      {"it_IT", "", "", "it_IT"},
      // A configured locale naming no catalogue must not stop the program: detection decides.
      {"fr-FR", "de-DE", "de", "de_DE"},
      {"fr_fr", "ja-JP", "ja", "ja_JA"},
      {"xx_YY", "", "", "en_US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.configured) + " / " + c.detected_locale);
    testing::FakeCoreConfig config;
    config.locale = c.configured;
    FixedDetector detector(c.detected_locale, c.detected_language);
    const TranslateFunc translate = common::i18n::Init(PluginCatalogues(), config, detector);
    // Whatever the inputs, Init returns a bound translator; a bad configured locale falls back
    // instead of failing.
    EXPECT_TRUE(translate.bound());
    EXPECT_EQ(translate.locale(), c.expected);
  }
}

TEST(PluginCatalogueTest, TranslatesFromTheLoadedLocale) {
  // The duplicate "No" must not stop the load, and the later of its two entries is the one
  // returned.
  auto korean = initWithLocale(PluginCatalogues(), "ko_KR");
  ASSERT_TRUE(korean.has_value()) << korean.error().Message();
  // The Korean catalogue carries "No" twice: the second entry is the one used.
  EXPECT_EQ((*korean)("No"), "아니요");

  auto german = initWithLocale(PluginCatalogues(), "de_DE");
  ASSERT_TRUE(german.has_value()) << german.error().Message();
  const std::string id = "Deleting service broker '{{.ServiceBrokerName}}'...";
  // The name is substituted and no "{{" remains. The result differs from the English text, which
  // shows the German catalogue was really used.
  const std::string text = (*german)(id, {{"ServiceBrokerName", "my-broker"}});
  EXPECT_NE(text.find("'my-broker'"), std::string::npos) << text;
  EXPECT_EQ(text.find("{{"), std::string::npos) << text;
  EXPECT_NE(text, "Deleting service broker 'my-broker'...");
  // Not in any catalogue: back unchanged, placeholders included.
  EXPECT_EQ((*german)("Unknown '{{.Name}}'", {{"Name", "x"}}), "Unknown '{{.Name}}'");
  EXPECT_EQ((*german)("orrivan catalog service-offering SERVICE_OFFERING_LABEL"),
            "orrivan catalog service-offering SERVICE_OFFERING_LABEL");
}

TEST(PluginCatalogueTest, LoadingALocaleWithoutCatalogueFails) {
  // The same names that Init passed over must make a direct load fail.
  for (const char* locale : {"fr-FR", "fr_fr", "xx_YY"}) {
    SCOPED_TRACE(locale);
    auto loaded = loadFromAsset(PluginCatalogues(), locale);
    ASSERT_FALSE(loaded.has_value());
    // The message has the form "Asset <path> not found".
    EXPECT_EQ(loaded.error().Message(), "Asset " + resourcePath(PluginCatalogues()) +
                                            resourcePath(PluginCatalogues()).substr(6, 1) + locale +
                                            ".all.json not found");
    EXPECT_FALSE(initWithLocale(PluginCatalogues(), locale).has_value());
  }
}

TEST(PluginAssetTest, EnglishAssetWithBackslashesIsTheSameAsset) {
  auto forward = Asset(PluginCatalogues(), "plugin/i18n/resources/en_US.all.json");
  auto backward = Asset(PluginCatalogues(), "plugin\\i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(forward.has_value()) << forward.error().Message();
  ASSERT_TRUE(backward.has_value()) << backward.error().Message();
  EXPECT_EQ(*forward, *backward);
  // Backslashes resolve to the same asset as forward slashes, and its bytes start with '[', a JSON
  // array.
  EXPECT_EQ(forward->front(), '[');
  // The plug-in's table holds only its own catalogues.
  EXPECT_EQ(Asset(PluginCatalogues(), "orrivan/i18n/resources/en_US.all.json").error().Message(),
            "Asset orrivan/i18n/resources/en_US.all.json not found");
}

}  // namespace
}  // namespace offerdesk::plugin::i18n
