#include "common/orrivan/i18n/translation_store.h"

#include <gtest/gtest.h>

#include "common/orrivan/i18n/catalogue.h"

namespace offerdesk::common::i18n {
namespace {

TEST(ParseCatalogueTest, ReadsEntriesInFileOrderAndIgnoresExtraMembers) {
  auto entries = ParseCatalogue(R"([
    {"id": "No", "translation": "Nein"},
    {"id": "No", "translation": "Nö", "modified": false}
  ])");
  ASSERT_TRUE(entries.has_value()) << entries.error().Message();
  EXPECT_EQ(*entries, (std::vector<CatalogueEntry>{{"No", "Nein"}, {"No", "Nö"}}));
}

TEST(ParseCatalogueTest, RejectsWhatIsNotACatalogueWithAClearMessage) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"id": "a", "translation": "b"})", "a catalogue must be a JSON array of objects, not object"},
      {R"([{"id": "a", "translation": "b"}, "c"])", "catalogue entry 2 must be an object, not string"},
      {R"([{"translation": "b"}])", "catalogue entry 1 needs a string \"id\""},
      {R"([{"id": "a", "translation": 3}])", "catalogue entry 1 needs a string \"translation\""},
      {R"([{"id": "a", "translation": {"one": "b"}}])", "catalogue entry 1 needs a string \"translation\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto entries = ParseCatalogue(c.json);
    ASSERT_FALSE(entries.has_value());
    EXPECT_EQ(entries.error().Message(), c.message);
  }
  auto broken = ParseCatalogue("[{\"id\": ");
  ASSERT_FALSE(broken.has_value());
  EXPECT_NE(broken.error().Message().find("parse error"), std::string::npos) << broken.error().Message();
}

class TranslationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_
                    .AddCatalogue("ko_KR", R"([
      {"id": "No", "translation": "아니오"},
      {"id": "No", "translation": "아니요"},
      {"id": "Yes", "translation": "예"},
      {"id": "Yes", "translation": ""},
      {"id": "Blank", "translation": ""},
      {"id": "Deleting '{{.Name}}'...", "translation": "'{{.Name}}' 삭제 중..."},
      {"id": "Only {{.Name}}", "translation": "{{.Name}}"}
    ])")
                    .has_value());
  }
  TranslationStore store_;
};

TEST_F(TranslationStoreTest, LaterEntryWinsUnlessItIsEmpty) {
  EXPECT_EQ(store_.Lookup("ko_KR", "No"), "아니요");
  EXPECT_EQ(store_.Lookup("ko_KR", "Yes"), "예");
  EXPECT_EQ(store_.Lookup("ko_KR", "Blank"), std::nullopt);

  // A second catalogue for the same locale adds and replaces, again never with an empty text.
  ASSERT_TRUE(store_
                  .AddCatalogue("ko_KR", R"([{"id": "No", "translation": "아뇨"},
                                                {"id": "Yes", "translation": ""}])")
                  .has_value());
  EXPECT_EQ(store_.Lookup("ko_KR", "No"), "아뇨");
  EXPECT_EQ(store_.Lookup("ko_KR", "Yes"), "예");
}

TEST_F(TranslationStoreTest, InvalidCatalogueAddsNothing) {
  EXPECT_FALSE(store_.AddCatalogue("ko_KR", R"([{"id": "New", "translation": "새"}, 7])").has_value());
  EXPECT_EQ(store_.Lookup("ko_KR", "New"), std::nullopt);
}

TEST_F(TranslationStoreTest, TranslateFollowsTheLookupRules) {
  const TemplateValues name = {{"Name", "b1"}};
  const TemplateValues empty_name = {{"Name", ""}};
  struct Case {
    const char* locale;
    const char* id;
    const TemplateValues* values;
    const char* expected;
  };
  const Case cases[] = {
      {"ko_KR", "Deleting '{{.Name}}'...", &name, "'b1' 삭제 중..."},
      // Unknown ID, or a locale with nothing loaded: the ID unchanged, placeholders included.
      {"ko_KR", "Unknown '{{.Name}}'", &name, "Unknown '{{.Name}}'"},
      {"ja_JA", "Deleting '{{.Name}}'...", &name, "Deleting '{{.Name}}'..."},
      // IDs and locales are compared exactly.
      {"ko_kr", "No", &name, "No"},
      {"ko_KR", "no", &name, "no"},
      // A translation that fills to nothing gives the ID.
      {"ko_KR", "Only {{.Name}}", &empty_name, "Only {{.Name}}"},
      {"ko_KR", "Blank", &name, "Blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.id);
    EXPECT_EQ(store_.Translate(c.locale, c.id, *c.values), c.expected);
    EXPECT_EQ(TranslateFunc(store_, c.locale)(c.id, *c.values), c.expected);
  }
  EXPECT_EQ(TranslateFunc(store_, "ko_KR")("No"), "아니요");
}

TEST(TranslateFuncTest, UnboundFunctionAnswersInEnglish) {
  const TranslateFunc translate;
  EXPECT_FALSE(translate.bound());
  EXPECT_EQ(translate.locale(), "");
  EXPECT_EQ(translate("Deleting '{{.Name}}'...", {{"Name", "b1"}}), "Deleting 'b1'...");
  EXPECT_EQ(translate("{{.Name}}", {{"Name", ""}}), "{{.Name}}");
  EXPECT_EQ(translate("Plain"), "Plain");
}

}  // namespace
}  // namespace offerdesk::common::i18n
