/*
 * Tests of the path language. Parse splits a path into Key, Index and SelectAll tokens, or refuses
 * it with kInvalidPath. Get resolves a path against a document without changing it, and a key met
 * on an array fans out over the elements. Set stores a value in place: it adds nothing on the way
 * to the last step, and it may leave earlier changes behind when a fan-out fails part way. Each
 * test runs a table of cases and names the path in its failure messages.
 */
#include "common/jsonpath/jsonpath.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::jsonpath {

// Readable token lists in failure messages.
void PrintTo(const Token& token, std::ostream* os) {
  // gtest finds this PrintTo by argument-dependent lookup because it sits in Token's namespace.
  // Any alternative other than Key or Index prints as SelectAll.
  if (const Key* key = std::get_if<Key>(&token)) {
    *os << "Key(" << key->name << ")";
  } else if (const Index* index = std::get_if<Index>(&token)) {
    *os << "Index(" << index->value << ")";
  } else {
    *os << "SelectAll";
  }
}

namespace {

using errors::Kind;
using nlohmann::json;

TEST(JsonPathParseTest, SplitsSegmentsIntoTokens) {
  struct Case {
    std::string path;
    std::vector<Token> tokens;
  };
  // A segment that reads wholly as a signed 32-bit integer becomes an Index, so "007" and "+7"
  // both give 7, and "items.1" equals "items[1]". A leading sign that does not lead to an in-range
  // number leaves the segment a key.
  const Case cases[] = {
      {"", {}},
      {"ConsoleApiEndpoint", {Key{"ConsoleApiEndpoint"}}},
      {"a.b.c", {Key{"a"}, Key{"b"}, Key{"c"}}},
      {"items[1].name", {Key{"items"}, Index{1}, Key{"name"}}},
      {"items.1.name", {Key{"items"}, Index{1}, Key{"name"}}},
      {"items[*].name", {Key{"items"}, SelectAll{}, Key{"name"}}},
      {"[3]", {Index{3}}},
      {"[*]", {SelectAll{}}},
      {"a[1].[2]", {Key{"a"}, Index{1}, Index{2}}},
      // Signs and the signed 32-bit range.
      {"+7.-3.007", {Index{7}, Index{-3}, Index{7}}},
      {"2147483647", {Index{2147483647}}},
      {"-2147483648", {Index{-2147483647 - 1}}},
      {"[+1].[-1]", {Index{1}, Index{-1}}},
      // Past the range a signed segment is no index, and a leading sign is a key character.
      {"-2147483649", {Key{"-2147483649"}}},
      {"-1a", {Key{"-1a"}}},
      // A bare "*" and empty segments give nothing.
      {"*", {}},
      {"a.*.b", {Key{"a"}, Key{"b"}}},
      {"a..b.", {Key{"a"}, Key{"b"}}},
      {".", {}},
      // Keys may hold anything but white space and "[".
      {"a*", {Key{"a*"}}},
      {"a]", {Key{"a]"}}},
      {"_x-y:z", {Key{"_x-y:z"}}},
      {"caf\xc3\xa9", {Key{"caf\xc3\xa9"}}},
      {"bad\xff", {Key{"bad\xff"}}},
      // Vertical tab and no-break space are not white space here.
      {"a\vb", {Key{"a\vb"}}},
      {"a\xc2\xa0"
       "b",
       {Key{"a\xc2\xa0"
            "b"}}},
  };
  for (const auto& c : cases) {
    const auto tokens = Parse(c.path);
    // ASSERT stops the loop at the first case that fails to parse, so the cases after it go
    // unchecked until that one is mended.
    ASSERT_TRUE(tokens.has_value()) << "path: " << c.path << " error: " << tokens.error().Message();
    EXPECT_EQ(*tokens, c.tokens) << "path: " << c.path;
  }
}

TEST(JsonPathParseTest, RefusesMalformedSegments) {
  // Unlike "-1a" and "-2147483649" above, a segment that begins with a digit must be a whole
  // in-range index, so "1a" and "99999999999" are refused. A bracket holds only an integer or "*"
  // with no spaces. It may not follow another bracket directly: "a[1].[2]" parses, while "a[1][2]"
  // is refused.
  const std::string paths[] = {
      "1a",    "a.1a",         "a[1][2]",    "a[]",         "a[x]",   "a[1]b", "a[",
      "a[ 1]", "[2147483648]", "2147483648", "99999999999", "a b",    "a\tb",  "a\nb",
      "a\fb",  "a\rb",         " a",         "a[*][*]",     "a.[1x]", "[1.5]",
  };
  for (const auto& path : paths) {
    const auto tokens = Parse(path);
    ASSERT_FALSE(tokens.has_value()) << "path: " << path;
    EXPECT_TRUE(tokens.error().Is(Kind::kInvalidPath)) << "path: " << path;
    // Every malformed path gives the same kind and the same fixed text, with nothing of the path
    // in it.
    EXPECT_EQ(tokens.error().Message(), "invalid path");
  }
}

// The document most lookups below run against.
json Document() {
  // Holds the awkward shapes the cases need: a null member inside an array, an array that mixes an
  // object and a number, arrays nested in arrays, and an empty array.
  return json::parse(R"({
    "ConsoleApiEndpoint": "https://console.example.test",
    "count": 30,
    "flag": true,
    "items": [{"name": "a", "n": 1}, {"name": "b", "tags": ["x", "y"]}],
    "holes": [{"name": null}, {"name": "z"}],
    "mixed": [{"name": "a"}, 5],
    "grid": [[{"v": 1}, {"v": 2}], [{"v": 3}]],
    "empty": [],
    "nested": {"deep": {"v": null}}
  })");
}

struct GetCase {
  std::string path;
  std::optional<json> value;  // nothing when an error is expected
  // Read only when value is empty. The kGeneric default never matches an expected failure by
  // accident only if each failing case names its kind, which every case here does.
  Kind error = Kind::kGeneric;
};

TEST(JsonPathGetTest, ResolvesPaths) {
  // "grid.v" fans out through both array levels and keeps their shape, giving [[1, 2], [3]].
  // "items[-1]" is not found, so negative indexes do not count from the end. "mixed.name" is a
  // type mismatch because one element is the number 5, not an object.
  const GetCase cases[] = {
      {"ConsoleApiEndpoint", json("https://console.example.test")},
      {"count", json(30)},
      {"items[1].name", json("b")},
      {"items.1.name", json("b")},
      {"items[1].tags[0]", json("x")},
      {"items[*]", Document()["items"]},
      {"items.*", Document()["items"]},
      // A key on an array fans out over the elements.
      {"items.name", json::array({"a", "b"})},
      {"items[*].name", json::array({"a", "b"})},
      {"grid.v", json::parse("[[1, 2], [3]]")},
      {"empty.name", json::array()},
      // Null results are left out of a fan-out, but a null reached directly is a value.
      {"holes.name", json::array({"z"})},
      {"nested.deep.v", json(nullptr)},
      {"missing", std::nullopt, Kind::kPathNotFound},
      {"missing.x", std::nullopt, Kind::kPathNotFound},
      {"items[2]", std::nullopt, Kind::kPathNotFound},
      {"items[-1]", std::nullopt, Kind::kPathNotFound},
      {"items[5]", std::nullopt, Kind::kPathNotFound},
      // One element without the member fails the whole fan-out.
      {"items.tags", std::nullopt, Kind::kPathNotFound},
      {"mixed.name", std::nullopt, Kind::kPathTypeNotMatched},
      {"nested.deep.v.x", std::nullopt, Kind::kPathTypeNotMatched},
      {"count.x", std::nullopt, Kind::kPathTypeNotMatched},
      {"flag[0]", std::nullopt, Kind::kPathTypeNotMatched},
      {"ConsoleApiEndpoint[0]", std::nullopt, Kind::kPathTypeNotMatched},
      {"nested[0]", std::nullopt, Kind::kPathTypeNotMatched},
      {"nested.0", std::nullopt, Kind::kPathTypeNotMatched},
      {"nested[*]", std::nullopt, Kind::kPathTypeNotMatched},
      {"items.1a", std::nullopt, Kind::kInvalidPath},
  };
  // One document serves every case, so the check after the loop shows that no Get changed it.
  const json document = Document();
  for (const auto& c : cases) {
    const auto result = Get(document, c.path);
    if (c.value) {
      ASSERT_TRUE(result.has_value()) << "path: " << c.path << " error: " << result.error().Message();
      EXPECT_EQ(*result, *c.value) << "path: " << c.path;
    } else {
      // The streamed message is built only when the assertion fails, that is when result holds a
      // value, so dereferencing it there is valid.
      ASSERT_FALSE(result.has_value()) << "path: " << c.path << " value: " << result->dump();
      EXPECT_TRUE(result.error().Is(c.error)) << "path: " << c.path << " error: " << result.error().Message();
    }
  }
  EXPECT_EQ(document, Document()) << "lookups must not change the document";
}

TEST(JsonPathGetTest, EmptyPathReturnsTheWholeDocument) {
  // An empty path returns any value whole, even null or a number. Set, by contrast, refuses ""
  // with kInvalidPath.
  for (const json& document : {Document(), json::object(), json(nullptr), json(4.5)}) {
    EXPECT_EQ(Get(document, "").value(), document);
  }
}

// The texts are fixed per kind and carry no path, so callers cannot read which step failed from
// the message.
TEST(JsonPathGetTest, ErrorTextsAreFixed) {
  const json document = Document();
  EXPECT_EQ(Get(document, "missing").error().Message(), "path not found");
  EXPECT_EQ(Get(document, "count.x").error().Message(), "path type not matched");
  EXPECT_EQ(Get(document, "1a").error().Message(), "invalid path");
}

struct SetCase {
  std::string path;
  json value;
  // Kept as JSON text and parsed only for the comparison, so key order and spacing in the
  // expectation do not matter.
  std::optional<std::string> after;  // the whole document afterwards; nothing when it fails
  Kind error = Kind::kGeneric;
};

TEST(JsonPathSetTest, StoresValuesInPlace) {
  const json before = json::parse(R"({"e": "x", "items": [{"name": "a"}, {"name": "b"}],
                                      "nested": {"deep": {"v": null}}, "count": 30})");
  // A missing key may be added at the last step ("new"), but only there. "items[*].name" writes
  // into each element, and "items[1]" replaces a whole element, here with a string.
  const SetCase cases[] = {
      {"e", "", R"({"e": "", "items": [{"name": "a"}, {"name": "b"}],
                    "nested": {"deep": {"v": null}}, "count": 30})"},
      {"new", json::object({{"k", 1}}),
       R"({"e": "x", "items": [{"name": "a"}, {"name": "b"}], "nested": {"deep": {"v": null}},
           "count": 30, "new": {"k": 1}})"},
      {"nested.deep.v", 2, R"({"e": "x", "items": [{"name": "a"}, {"name": "b"}],
                               "nested": {"deep": {"v": 2}}, "count": 30})"},
      {"items[*].name", "n", R"({"e": "x", "items": [{"name": "n"}, {"name": "n"}],
                                 "nested": {"deep": {"v": null}}, "count": 30})"},
      {"items.name.x", 1, std::nullopt, Kind::kPathTypeNotMatched},
      {"items[1]", "r", R"({"e": "x", "items": [{"name": "a"}, "r"],
                            "nested": {"deep": {"v": null}}, "count": 30})"},
      {"items[0].name", nullptr, R"({"e": "x", "items": [{"name": null}, {"name": "b"}],
                                     "nested": {"deep": {"v": null}}, "count": 30})"},
      // Nothing is created on the way to the last step.
      {"x.y", 1, std::nullopt, Kind::kPathNotFound},
      {"nested.other.v", 1, std::nullopt, Kind::kPathNotFound},
      {"items[2]", 1, std::nullopt, Kind::kPathNotFound},
      {"items[-1]", 1, std::nullopt, Kind::kPathNotFound},
      {"items[2].name", 1, std::nullopt, Kind::kPathNotFound},
      // A key or select-all as the last step on an array has nothing to store into.
      {"items.name", "n", std::nullopt, Kind::kPathTypeNotMatched},
      {"items[*]", "n", std::nullopt, Kind::kPathTypeNotMatched},
      {"nested.1", 1, std::nullopt, Kind::kPathTypeNotMatched},
      {"nested[*].v", 1, std::nullopt, Kind::kPathTypeNotMatched},
      {"count.x", 1, std::nullopt, Kind::kPathTypeNotMatched},
      {"e.x.y", 1, std::nullopt, Kind::kPathTypeNotMatched},
      {"", 1, std::nullopt, Kind::kInvalidPath},
      {"*", 1, std::nullopt, Kind::kInvalidPath},
      {"a[1][2]", 1, std::nullopt, Kind::kInvalidPath},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case lets a failing case be checked to leave the document as it was.
    // That holds for these cases because none of them fails part way through a fan-out.
    json document = before;
    const auto result = Set(document, c.path, c.value);
    if (c.after) {
      ASSERT_TRUE(result.has_value()) << "path: " << c.path << " error: " << result.error().Message();
      EXPECT_EQ(document, json::parse(*c.after)) << "path: " << c.path;
    } else {
      ASSERT_FALSE(result.has_value()) << "path: " << c.path;
      EXPECT_TRUE(result.error().Is(c.error)) << "path: " << c.path << " error: " << result.error().Message();
      EXPECT_EQ(document, before) << "path: " << c.path;
    }
  }
}

TEST(JsonPathSetTest, FanOutStopsAtTheFirstFailingElement) {
  // The second element lacks "a", so the fan-out fails there after it has already written into the
  // first element.
  json document = json::parse(R"({"list": [{"a": {"v": 1}}, {"b": 2}, {"a": {"v": 3}}]})");
  const auto result = Set(document, "list.a.v", 9);
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().Is(Kind::kPathNotFound));
  // The first element was changed before the second one failed; the third was never reached.
  EXPECT_EQ(document, json::parse(R"({"list": [{"a": {"v": 9}}, {"b": 2}, {"a": {"v": 3}}]})"));

  // When every element has the path, the same value lands in each one.
  json all = json::parse(R"({"list": [{"a": {"v": 1}}, {"a": {"v": 3}}]})");
  ASSERT_TRUE(Set(all, "list.a.v", 9).has_value());
  EXPECT_EQ(all, json::parse(R"({"list": [{"a": {"v": 9}}, {"a": {"v": 9}}]})"));
}

TEST(JsonPathSetTest, WorksOnAnyTopLevelValue) {
  json array = json::array({1, 2});
  // An index as the first step works on a top-level array. A key on a scalar fails and leaves it
  // untouched.
  ASSERT_TRUE(Set(array, "[1]", "two").has_value());
  EXPECT_EQ(array, json::array({1, "two"}));
  json scalar = 5;
  EXPECT_TRUE(Set(scalar, "a", 1).error().Is(Kind::kPathTypeNotMatched));
  EXPECT_EQ(scalar, json(5));
}

TEST(JsonPathTest, DeeplyNestedArraysDoNotExhaustTheStack) {
  // A fan-out walks nested arrays without consuming tokens; the reader accepts 10000 levels.
  json nested = json::array({json::parse(R"({"inner": {"name": "x"}})")});
  // Each pass wraps the previous value in a one-element array. After the loop, 10001 array levels
  // surround the object: the 10000 wraps plus the starting array.
  for (int i = 0; i < 10000; ++i) nested = json::array({std::move(nested)});
  json document = json::object({{"a", std::move(nested)}});

  const auto found = Get(document, "a.inner.name");
  ASSERT_TRUE(found.has_value()) << found.error().Message();
  // Get keeps the array nesting around each fanned-out result, so the string sits under the same
  // 10001 levels that the next loop walks down.
  const json* innermost = &*found;
  for (int i = 0; i < 10001; ++i) {
    ASSERT_TRUE(innermost->is_array() && innermost->size() == 1) << "level " << i;
    innermost = &innermost->front();
  }
  EXPECT_EQ(*innermost, json("x"));

  ASSERT_TRUE(Set(document, "a.inner.name", "y").has_value());
  // Walks down the single-element arrays until it reaches the object that Set changed.
  const json* element = &document["a"];
  while (element->is_array()) element = &element->front();
  EXPECT_EQ(*element, json::parse(R"({"inner": {"name": "y"}})"));

  // The key missing at the bottom of the deep fan-out fails as not found. A key on the string "y"
  // fails as a type mismatch.
  EXPECT_TRUE(Set(document, "a.other.name", 1).error().Is(Kind::kPathNotFound));
  EXPECT_TRUE(Get(document, "a.inner.name.x").error().Is(Kind::kPathTypeNotMatched));
}

}  // namespace
}  // namespace offerdesk::common::jsonpath
