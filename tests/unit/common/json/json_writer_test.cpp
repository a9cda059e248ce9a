/*
 * Checks that Marshal and MarshalIndent turn nlohmann values into JSON text: how strings are
 * escaped, how numbers are written, the order of object keys, the indented layout, and which
 * values are refused. Each test builds its input values and compares the exact output string.
 */
#include "common/json/json_writer.h"

#include <limits>

#include <gtest/gtest.h>

namespace offerdesk::common::json {
namespace {

TEST(JsonWriterTest, EscapesStringsAsTheHostDoes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a<b>&c", R"("a\u003cb\u003e\u0026c")"},
      {"quote\" back\\slash", R"("quote\" back\\slash")"},
      {"tab\tnl\ncr\r", R"("tab\tnl\ncr\r")"},
      {std::string("nul\x01\x1f", 5), R"("nul\u0001\u001f")"},
      {"\xe2\x80\xa8 \xe2\x80\xa9", R"("\u2028 \u2029")"},
      {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\""},
      {"bad\xff\xfe", R"("bad\ufffd\ufffd")"},
      {"cut\xe4\xb8", R"("cut\ufffd\ufffd")"},
      {"overlong\xc0\xaf", R"("overlong\ufffd\ufffd")"},
      {"surrogate\xed\xa0\x80", R"("surrogate\ufffd\ufffd\ufffd")"},
      {"del\x7f", "\"del\x7f\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Marshal(nlohmann::json(c.in)).value(), c.out) << c.in;
  }
}

TEST(JsonWriterTest, NumbersUseShortestForm) {
  struct Case {
    nlohmann::json in;
    std::string out;
  };
  // Whole-valued doubles drop the fraction, so 30.0 prints as "30". 1e20 is written out in full,
  // and 1e21 switches to exponent form. -0.0 keeps its sign.
  const Case cases[] = {
      {30, "30"},      {-7, "-7"},     {30.0, "30"},           {0.1, "0.1"}, {1e20, "100000000000000000000"},
      {1e21, "1e+21"}, {1e-7, "1e-7"}, {0.000001, "0.000001"}, {-0.0, "-0"}, {123.456, "123.456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Marshal(c.in).value(), c.out) << c.in.dump();
  }
}

TEST(JsonWriterTest, KeyValueMapsAreSortedRecordsKeepTheirOrder) {
  nlohmann::json map;
  map["b"] = 1;
  map["a"] = 2;
  map["B"] = 3;
  // nlohmann::json keeps its keys sorted by byte value, so uppercase "B" (0x42) comes before "a".
  // ordered_json keeps insertion order instead.
  EXPECT_EQ(Marshal(map).value(), R"({"B":3,"a":2,"b":1})");

  nlohmann::ordered_json record;
  record["Name"] = "x";
  record["Alias"] = "";
  record["Flags"] = nullptr;
  EXPECT_EQ(Marshal(record).value(), R"({"Name":"x","Alias":"","Flags":null})");
}

TEST(JsonWriterTest, IndentsWithTwoSpacesAndNoTrailingNewline) {
  nlohmann::ordered_json doc;
  doc["A"] = "x";
  doc["List"] = nlohmann::ordered_json::array({nlohmann::ordered_json{{"Name", "n"}, {"Url", "u"}}});
  doc["Empty"] = nlohmann::ordered_json::array();
  doc["Obj"] = nlohmann::ordered_json::object();
  doc["Flag"] = false;
  EXPECT_EQ(MarshalIndent(doc).value(),
            "{\n"
            "  \"A\": \"x\",\n"
            "  \"List\": [\n"
            "    {\n"
            "      \"Name\": \"n\",\n"
            "      \"Url\": \"u\"\n"
            "    }\n"
            "  ],\n"
            "  \"Empty\": [],\n"
            "  \"Obj\": {},\n"
            "  \"Flag\": false\n"
            "}");
  // Empty arrays and objects stay on one line as [] and {}, even when they are the top-level
  // value.
  EXPECT_EQ(MarshalIndent(nlohmann::json::object()).value(), "{}");
}

TEST(JsonWriterTest, RefusesValuesJsonCannotHold) {
  // Marshal reports NaN, infinity (even nested in an object) and binary values as errors, so
  // has_value() is false.
  EXPECT_FALSE(Marshal(nlohmann::json(std::numeric_limits<double>::quiet_NaN())).has_value());
  EXPECT_FALSE(Marshal(nlohmann::json{{"x", std::numeric_limits<double>::infinity()}}).has_value());
  EXPECT_FALSE(Marshal(nlohmann::json::binary({1, 2})).has_value());
}

}  // namespace
}  // namespace offerdesk::common::json
