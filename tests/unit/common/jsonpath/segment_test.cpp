/*
 * Checks that SplitSegment accepts exactly the strings an RE2 pattern accepts and splits them into
 * the same key and bracket parts. Every input goes through one lambda that runs both and compares
 * them. Fixed edge cases run first, then 20000 strings built from a seeded generator, so a failure
 * reproduces on every run.
 */
#include "common/jsonpath/segment.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

namespace offerdesk::common::jsonpath {
namespace {

// The segment scanner equals the pattern it stands in for (byte by byte, as Latin-1, so that
// bytes that are not UTF-8 are plain characters), parts included, on edge cases and generated
// segments.
TEST(SplitSegmentTest, EqualsTheSegmentPattern) {
  RE2::Options options;
  // Latin-1 mode makes RE2 read each byte as one character, so "\xff" and each byte of "é" are
  // matched by the negated classes instead of being rejected as bad UTF-8.
  options.set_encoding(RE2::Options::EncodingLatin1);
  // The key is optional and may not start with a digit, whitespace or '['; after that it excludes
  // only whitespace and '['. The bracket part is '[', at least one character, then ']' at the very
  // end. So "a[0][1]" gives key "a" and bracket "[0][1]", and "[a]b]" gives an empty key and
  // bracket "[a]b]". The dot does not match a newline by default, so "a[\n]" fails.
  const RE2 pattern(R"(^([^0-9\t\n\f\r \[][^\t\n\f\r \[]*)?(\[.+\])?$)", options);
  ASSERT_TRUE(pattern.ok());
  const auto check = [&](const std::string& segment) {
    re2::StringPiece key;
    re2::StringPiece bracket;
    // A group that did not take part in the match leaves its StringPiece empty, so it compares
    // equal to an empty key or bracket.
    const bool matched = RE2::FullMatch(segment, pattern, &key, &bracket);
    const auto parts = SplitSegment(segment);
    // An ASSERT inside the lambda returns only from the lambda, so one mismatch does not stop the
    // loops below.
    ASSERT_EQ(parts.has_value(), matched) << ::testing::PrintToString(segment);
    if (!matched) return;
    EXPECT_EQ(parts->key, std::string_view(key.data(), key.size())) << ::testing::PrintToString(segment);
    EXPECT_EQ(parts->bracket, std::string_view(bracket.data(), bracket.size()))
        << ::testing::PrintToString(segment);
  };
  const std::vector<std::string> edges = {
      "",     "a",     "a1",    "1a",    "[0]",     "a[0]",    "a[]",        "[]",
      "a[*]", "a[[]]", "a[ ]",  "a[\n]", "a[x\ny]", "a b",     " a",         "a\t",
      "[",    "]",     "a]",    "a[0",   "a[0]b",   "a[0][1]", "\xff[\xfe]", std::string("a\0b", 3),
      "é[ü]", "a[\r]", "_[-1]", "[a]b]", "a[]]"};
  for (const auto& segment : edges) check(segment);
  const std::vector<std::string> pieces = {"a", "1", " ", "\t",   "\n", "\f", "\r",
                                           "[", "]", "*", "\xff", "é",  "-"};
  // The fixed seed makes the 20000 generated segments the same on every run.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // A length of 0 yields the empty string, and because some pieces are several bytes long a
  // segment can be longer than 10 bytes.
  std::uniform_int_distribution<int> length(0, 10);
  for (int i = 0; i < 20000; ++i) {
    std::string segment;
    for (int n = length(random); n > 0; --n) segment += pieces[pick(random)];
    check(segment);
  }
}

}  // namespace
}  // namespace offerdesk::common::jsonpath
