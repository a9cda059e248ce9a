#include "common/orrivan/net/http/percent_encoding.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace offerdesk::common::http {
namespace {

// Escapes of either case decode to their byte; "+" is a space only where asked; a "%" that starts
// no escape fails the text, named with up to two bytes after it, wherever it stands.
TEST(PercentEncodingTest, DecodingReadsEscapesAndRefusesBadOnes) {
  struct Case {
    std::string text;
    Plus plus;
    std::optional<std::string> decoded;  // none: refused
    std::string bad;                     // the bad escape named
  };
  const Case cases[] = {
      {"", Plus::kItself, "", ""},
      {"a%2fb%2F%41%c3%A9", Plus::kItself, "a/b/A\xC3\xA9", ""},
      {"%00%ff", Plus::kItself, std::string("\0\xff", 2), ""},
      {"a+b%2B", Plus::kItself, "a+b+", ""},
      {"a+b%2B", Plus::kSpace, "a b+", ""},
      {"%25zz", Plus::kItself, "%zz", ""},
      {"%", Plus::kItself, std::nullopt, "%"},
      {"ab%4", Plus::kItself, std::nullopt, "%4"},
      {"%zz%41", Plus::kSpace, std::nullopt, "%zz"},
      {"%41%4g", Plus::kItself, std::nullopt, "%4g"},
      {"%G0", Plus::kItself, std::nullopt, "%G0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstBadEscape(c.text), c.bad);
    const auto decoded = PercentDecode(c.text, c.plus);
    if (c.decoded) {
      ASSERT_TRUE(decoded) << decoded.error().Message();
      EXPECT_EQ(*decoded, *c.decoded);
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().Message(), c.bad);
    }
  }
}

// Every byte survives encoding and decoding.
TEST(PercentEncodingTest, EveryByteComesBackFromItsEscape) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string escaped;
    AppendPercentEncoded(static_cast<unsigned char>(byte), escaped);
    ASSERT_EQ(escaped.size(), 3u);
    EXPECT_EQ(PercentDecode(escaped, Plus::kSpace), std::string(1, static_cast<char>(byte))) << escaped;
  }
}

}  // namespace
}  // namespace offerdesk::common::http
