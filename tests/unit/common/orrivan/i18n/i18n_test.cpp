#include "common/orrivan/i18n/i18n.h"

#include <gtest/gtest.h>

#include "common/orrivan/i18n/catalogue.h"
#include "support/fake_core_config.h"
#include "support/fixed_detector.h"

namespace offerdesk::common::i18n {
namespace {

using testing::FixedDetector;

// Keeps the process-wide T as the test found it.
class SharedCatalogueTest : public ::testing::Test {
 protected:
  void TearDown() override { T = saved_; }
  TranslateFunc saved_ = T;
};

TEST(LocaleNamesTest, NormalizeIsSupportedAndDefaultLocaleForLang) {
  struct Case {
    const char* text;
    const char* normalized;
    bool supported;
    const char* by_language;
  };
  const Case cases[] = {
      {"de-DE", "de_DE", false, ""},     {"ZH_HANS", "zh_Hans", true, ""},
      {"zh-tw", "zh_Hant", false, ""},   {"zh-HK", "zh_Hant", false, ""},
      {"zh-CN", "zh_Hans", false, ""},   {"zh-SG", "zh_Hans", false, ""},
      {"zh-MO", "zh_mo", false, ""},     {"fr-CA", "fr_ca", false, ""},
      {"en-US-x", "en_us-x", false, ""}, {"", "", false, ""},
      {"EN", "en", false, "en_US"},      {"ja", "ja", false, "ja_JA"},
      {"zh", "zh", false, "zh_Hans"},    {"nl", "nl", false, ""},
      {"pt_br", "pt_BR", true, ""},      {"eng", "eng", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalize(c.text), c.normalized);
    EXPECT_EQ(isSupported(c.text), c.supported);
    EXPECT_EQ(defaultLocaleForLang(c.text), c.by_language);
  }
}

TEST(LocaleTest, ConfiguredLocaleWinsWhenItNamesACatalogueElseDetectionDecides) {
  struct Case {
    const char* configured;
    const char* detected_locale;
    const char* detected_language;
    const char* expected;
  };
  const Case cases[] = {
      {"", "fr-CA", "fr", "fr_FR"},
      {"pt_BR", "de-DE", "de", "pt_BR"},
      {"", "de_DE", "de", "de_DE"},
      {"", "zh_TW", "zh", "zh_Hant"},
      {"", "", "", "en_US"},
      // No catalogue under these names: detection, then en_US.
      {"fr-FR", "ja-JP", "ja", "ja_JA"},
      {"fr_fr", "", "", "en_US"},
      {"xx_YY", "it-IT", "it", "it_IT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.configured) + " / " + c.detected_locale);
    testing::FakeCoreConfig config;
    config.locale = c.configured;
    FixedDetector detector(c.detected_locale, c.detected_language);
    EXPECT_EQ(Locale(config, detector), c.expected);
  }
}

TEST_F(SharedCatalogueTest, InitLoadsTheChosenCatalogueAndBindsT) {
  testing::FakeCoreConfig config;
  config.locale = "de_DE";
  FixedDetector detector("ja-JP", "ja");
  T = Init(SharedCatalogues(), config, detector);
  EXPECT_EQ(T.locale(), "de_DE");

  auto german = Asset(SharedCatalogues(), "orrivan/i18n/resources/de_DE.all.json");
  ASSERT_TRUE(german.has_value()) << german.error().Message();
  auto entries = ParseCatalogue(*german);
  ASSERT_TRUE(entries.has_value());
  for (const CatalogueEntry& entry : *entries) {
    EXPECT_EQ(T(entry.id), entry.translation) << entry.id;
  }
  const std::string id = "Setting console api endpoint to {{.Endpoint}}...";
  const std::string filled = T(id, {{"Endpoint", "https://console.example.com"}});
  EXPECT_NE(filled, "Setting console api endpoint to https://console.example.com...");
  EXPECT_NE(filled.find("https://console.example.com"), std::string::npos) << filled;
}

TEST(SharedCatalogueLoadTest, LocaleWithoutCatalogueFailsWithTheAssetName) {
  auto result = initWithLocale(SharedCatalogues(), "fr-FR");
  ASSERT_FALSE(result.has_value());
  const std::string separator = resourcePath(SharedCatalogues()).substr(7, 1);
  EXPECT_EQ(result.error().Message(), "Asset orrivan" + separator + "i18n" + separator + "resources" +
                                          separator + "fr-FR.all.json not found");
}

TEST(SharedAssetTest, FindsTheCatalogueWithEitherSeparator) {
  auto forward = Asset(SharedCatalogues(), "orrivan/i18n/resources/en_US.all.json");
  auto backward = Asset(SharedCatalogues(), "orrivan\\i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(forward.has_value()) << forward.error().Message();
  ASSERT_TRUE(backward.has_value()) << backward.error().Message();
  EXPECT_EQ(*forward, *backward);
  EXPECT_NE(forward->find("Console API endpoint: "), std::string::npos);
}

}  // namespace
}  // namespace offerdesk::common::i18n
