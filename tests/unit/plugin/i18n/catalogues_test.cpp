// The embedded catalogues of every locale must stay in step with the English ones, for the
// plug-in and for the shared library alike.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/orrivan/i18n/catalogue.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/i18n/placeholders.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::i18n {
namespace {

using common::i18n::CatalogueEntry;
using common::i18n::EmbeddedAsset;

using common::i18n::CatalogueSet;
using common::i18n::SUPPORTED_LOCALES;

// Each test runs once for the plug-in catalogue set and once for the shared one.
class CataloguesInStepTest : public ::testing::TestWithParam<CatalogueSet> {
 protected:
  static std::string Prefix() { return std::string(GetParam().folder) + "/i18n/resources/"; }
  // Reads and parses the locale's ".all.json" asset from the set under test. A missing asset or a
  // parse error records a non-fatal failure and yields an empty list, so the remaining locales are
  // still checked.
  std::vector<CatalogueEntry> Load(const std::string& locale) {
    auto bytes = common::i18n::Asset(GetParam(), Prefix() + locale + ".all.json");
    EXPECT_TRUE(bytes.has_value()) << bytes.error().Message();
    if (!bytes) return {};
    auto entries = common::i18n::ParseCatalogue(*bytes);
    EXPECT_TRUE(entries.has_value()) << locale << ": " << entries.error().Message();
    return entries ? *entries : std::vector<CatalogueEntry>{};
  }
};

// Set equality requires an embedded asset for each supported locale and allows no extra asset of
// any other name.
TEST_P(CataloguesInStepTest, EmbeddedLocalesAreExactlyTheSupportedOnes) {
  std::set<std::string> embedded;
  for (const EmbeddedAsset& asset : GetParam().assets()) embedded.emplace(asset.name);
  std::set<std::string> expected;
  for (std::string_view locale : SUPPORTED_LOCALES) {
    expected.insert(Prefix() + std::string(locale) + ".all.json");
  }
  EXPECT_EQ(embedded, expected);
}

TEST_P(CataloguesInStepTest, EveryLocaleHasTheEnglishIdsWithTheirPlaceholders) {
  const std::vector<CatalogueEntry> english = Load("en_US");
  ASSERT_FALSE(english.empty());
  std::set<std::string> english_ids;
  for (const CatalogueEntry& entry : english) {
    // Each English entry must translate to itself, and no ID may appear twice.
    EXPECT_EQ(entry.translation, entry.id);
    EXPECT_TRUE(english_ids.insert(entry.id).second) << "repeated in en_US: " << entry.id;
  }

  for (std::string_view locale_view : SUPPORTED_LOCALES) {
    const std::string locale(locale_view);
    SCOPED_TRACE(locale);
    std::map<std::string, int> seen;
    for (const CatalogueEntry& entry : Load(locale)) {
      // The counts show both missing IDs and repeated ones once the whole catalogue has been read.
      ++seen[entry.id];
      EXPECT_TRUE(english_ids.contains(entry.id)) << "not an English ID: " << entry.id;
      EXPECT_FALSE(entry.translation.empty()) << "empty translation: " << entry.id;
      auto id_names = common::i18n::PlaceholderNames(entry.id);
      auto text_names = common::i18n::PlaceholderNames(entry.translation);
      // Sorting both lists lets a translation reorder its placeholders, but not rename, drop or
      // add any.
      std::ranges::sort(id_names);
      std::ranges::sort(text_names);
      EXPECT_EQ(text_names, id_names) << "placeholders differ: " << entry.id << " -> " << entry.translation;
    }
    for (const std::string& id : english_ids) {
      EXPECT_TRUE(seen.contains(id)) << "missing: " << id;
    }
    for (const auto& [id, count] : seen) {
      // The Korean plug-in catalogue is known to carry "No" twice; nothing else may repeat.
      const bool allowed = locale == "ko_KR" && id == "No" && count == 2;
      EXPECT_TRUE(count == 1 || allowed) << id << " occurs " << count << " times";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothCatalogues, CataloguesInStepTest,
                         ::testing::Values(PluginCatalogues(), common::i18n::SharedCatalogues()),
                         [](const ::testing::TestParamInfo<CatalogueSet>& param) {
                           // Index 0 is the first value listed, PluginCatalogues(); index 1 is the
                           // shared set.
                           return std::string(param.index == 0 ? "Plugin" : "Shared");
                         });

}  // namespace
}  // namespace offerdesk::plugin::i18n
