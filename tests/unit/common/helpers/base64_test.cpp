/*
 * Tests Base64Encode and Base64Decode in both directions on a table of pairs that covers each
 * length of the last group. It then checks that decoding accepts the URL-safe alphabet and returns
 * nullopt for malformed text.
 */
#include "common/helpers/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace offerdesk::common::helpers {
namespace {

// A byte string and its standard Base64 text, used for encoding and for decoding alike.
struct Pair {
  std::string bytes;
  std::string text;
};

// Every length of the last group, and bytes whose sextets are "+" and "/".
const Pair kPairs[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foobar", "Zm9vYmFy"},
    {"cf:", "Y2Y6"},
    {"\xFB\xFF", "+/8="},
    {std::string("\0\0\0\xFF", 4), "AAAA/w=="},
};

TEST(Base64Test, EncodesWithTheStandardAlphabetAndPadding) {
  for (const auto& p : kPairs) EXPECT_EQ(Base64Encode(p.bytes), p.text) << p.text;
}

TEST(Base64Test, DecodesWhatItEncodes) {
  // Decoding each text must give back the original bytes, including the zero bytes of the last
  // pair.
  for (const auto& p : kPairs) EXPECT_EQ(Base64Decode(p.text), p.bytes) << p.text;
}

TEST(Base64Test, DecodeReadsBothAlphabetsAndRefusesMalformedText) {
  struct Case {
    std::string text;
    std::optional<std::string> want;
  };
  // Text that lacks its padding, holds padding inside or before the data, or has a character
  // outside both alphabets, a space included, must be refused. "Zh==" still decodes to "f" because
  // the bits past the last byte are ignored.
  const Case cases[] = {
      {"-_8=", "\xFB\xFF"},                       // base64url
      {"+_-/", "\xFB\xFF\xBF"},   {"Zh==", "f"},  // bits past the last byte are ignored
      {"Zg", std::nullopt},       {"Zg=", std::nullopt},  {"Zm9vYg", std::nullopt},
      {"Zg==Zg==", std::nullopt},  // padding inside the text
      {"Z===", std::nullopt},     {"Zg=a", std::nullopt}, {"====", std::nullopt},
      {"Zm9!", std::nullopt},     {"Zm 9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace offerdesk::common::helpers
