#include "common/json/json_reader.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/event_log.h"
#include "support/temp_dir.h"

namespace offerdesk::common::json {
namespace {

using offerdesk::testing::EventLog;

// Every parsing case of the public JSON test suite: y_ must be accepted, n_ refused, and i_
// may go either way but must come back (no crash, no hang).
TEST(JsonReaderTest, FollowsTheJsonTestSuite) {
  const std::filesystem::path dir =
      std::filesystem::path(OFFERDESK_TEST_DATA_DIR) / "json-test-suite/test_parsing";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const std::string text = testing::ReadFile(entry.path());
    const auto parsed = Parse(text);
    const auto first = ParseFirst(text);
    ++seen;
    if (name.starts_with("y_")) {
      EXPECT_TRUE(parsed.has_value()) << name << ": " << parsed.error().Message();
      EXPECT_TRUE(first.has_value()) << name;
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(parsed.has_value()) << name;
    }
  }
  EXPECT_GT(seen, 300);
}

TEST(JsonReaderTest, ReportsTheReadersMessageWithoutItsPrefix) {
  const auto r = Parse("{\"a\":");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message().rfind("parse error at line 1", 0), 0u) << r.error().Message();
}

TEST(JsonReaderTest, LastDuplicateKeyWins) {
  EXPECT_EQ(Parse(R"({"a":1,"a":2})").value()["a"], 2);
  EXPECT_EQ(ParseOrdered(R"({"a":1,"a":2})").value()["a"], 2);
}

TEST(JsonReaderTest, FirstValueIgnoresTrailingData) {
  EXPECT_EQ(ParseFirst(R"({"a":1} trailing garbage)").value()["a"], 1);
  EXPECT_FALSE(Parse(R"({"a":1} trailing garbage)").has_value());
  const auto empty = ParseFirst(" \r\n\t");
  ASSERT_FALSE(empty.has_value());
  EXPECT_TRUE(empty.error().Is(errors::Kind::kEmptyResponseBody));
}

TEST(JsonReaderTest, RefusesExcessiveNestingAndHugeNumbers) {
  const std::string deep = std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']');
  EXPECT_FALSE(Parse(deep).has_value());
  const std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(Parse(ok).has_value());
  EXPECT_FALSE(Parse("1e400").has_value());
}

// A parsed value replays as the events of its text (keys of a parsed object come sorted, so the
// texts have theirs sorted); a value built in code gives a non-negative number as unsigned.
TEST(JsonReaderTest, ReplayGivesTheEventsOfTheText) {
  for (const char* text :
       {R"({"a": [0, 1, -2, 2.5, -0.0, 1e2, "s\u00e9", true, false, null, {}, []], "b": {"c": ""}})",
        "18446744073709551615", "-9223372036854775808", "\"\"", "null"}) {
    EventLog read;
    ASSERT_TRUE(ReadFirst(text, read)) << text;
    EventLog replayed;
    Replay(Parse(text).value(), replayed);
    EXPECT_EQ(replayed.log, read.log) << text;
  }
  EventLog built;
  Replay(nlohmann::json{{"n", std::int64_t{5}}, {"m", std::int64_t{-5}}}, built);
  EXPECT_EQ(built.log, "{ m: -5 n: 5u } ");
}

// Where a text breaks is told by line and column, never by repeating it: the text there can be a
// token in an answer cut short.
TEST(JsonReaderTest, ErrorsNeverRepeatTheText) {
  for (const char* text :
       {R"({"access_token": "eyJsecret-part)", "{\"a\": \"secret\x01part\"}", "secret-word"}) {
    const auto parsed = Parse(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().Message().find("secret"), std::string::npos) << parsed.error().Message();
    EventLog events;
    const auto read = ReadFirst(text, events);
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().Message().find("secret"), std::string::npos) << read.error().Message();
  }
}

}  // namespace
}  // namespace offerdesk::common::json
