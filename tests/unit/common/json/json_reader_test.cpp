#include "common/json/json_reader.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::json {
namespace {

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

// Writes down the events it gets.
class EventLog : public EventHandler {
 public:
  bool null() override { return Log("null"); }
  bool boolean(bool v) override { return Log(v ? "true" : "false"); }
  bool number_integer(std::int64_t v) override { return Log(std::to_string(v)); }
  bool number_unsigned(std::uint64_t v) override { return Log(std::to_string(v) + "u"); }
  bool number_float(double v, std::string_view) override { return Log(nlohmann::json(v).dump()); }
  bool string(std::string_view v) override { return Log("\"" + std::string(v) + "\""); }
  bool start_object() override { return Log("{"); }
  bool key(std::string_view k) override { return Log(std::string(k) + ":"); }
  bool end_object() override { return Log("}"); }
  bool start_array() override { return Log("["); }
  bool end_array() override { return Log("]"); }

  std::string log;

 private:
  bool Log(const std::string& event) {
    log += event + " ";
    return true;
  }
};

// The events of a text, in its own order (duplicate keys included), numbers as the reader types
// them: whole numbers from 0 up unsigned, negative ones signed, the rest floating.
TEST(JsonReaderTest, ReadGivesTheEventsOfTheText) {
  struct Case {
    const char* text;
    const char* events;
  };
  const Case cases[] = {
      {R"({"b": {"c": ""}, "a": [0, 1, -2, 2.5, -0.0, 1e2, "s\u00e9", true, false, null, {}, []]})",
       "{ b: { c: \"\" } a: [ 0u 1u -2 2.5 -0.0 100.0 \"s\u00e9\" true false null { } [ ] ] } "},
      {R"({"a": 1, "a": 2})", "{ a: 1u a: 2u } "},
      {"18446744073709551615", "18446744073709551615u "},
      {"-9223372036854775808", "-9223372036854775808 "},
      {"18446744073709551616", "1.8446744073709552e+19 "},
      {"\"\"", "\"\" "},
      {" null ", "null "},
  };
  for (const auto& c : cases) {
    EventLog first;
    ASSERT_TRUE(ReadFirst(c.text, first)) << c.text;
    EXPECT_EQ(first.log, c.events) << c.text;
    EventLog whole;
    ASSERT_TRUE(Read(c.text, whole)) << c.text;
    EXPECT_EQ(whole.log, c.events) << c.text;
  }
}

// A whole text and its first value are read with the texts of Parse and ParseFirst; the handler
// never hears of the error itself.
TEST(JsonReaderTest, ReadingFailsLikeParsing) {
  for (const char* text : {R"({"a":1} trailing garbage)", "{\"a\":", "[1,]", "1e400", " \t", ""}) {
    EventLog whole;
    const auto read = Read(text, whole);
    const auto parsed = Parse(text);
    ASSERT_FALSE(read) << text;
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(read.error().Message(), parsed.error().Message()) << text;
    EventLog first;
    const auto read_first = ReadFirst(text, first);
    const auto parsed_first = ParseFirst(text);
    EXPECT_EQ(read_first.has_value(), parsed_first.has_value()) << text;
    if (!read_first) {
      EXPECT_EQ(read_first.error().Message(), parsed_first.error().Message()) << text;
      EXPECT_EQ(read_first.error().GetKind(), parsed_first.error().GetKind()) << text;
    }
    EXPECT_EQ(whole.log.find("parse_error"), std::string::npos) << text;
    EXPECT_EQ(first.log.find("parse_error"), std::string::npos) << text;
  }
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
