#include "common/helpers/hex.h"

#include <string>

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

// Each digit reads back as the value it was written for, in either case, and the characters
// next to the digit ranges are none.
TEST(HexTest, DigitsReadBackAsTheirValues) {
  for (unsigned value = 0; value < 16; ++value) {
    EXPECT_EQ(HexValue(HexDigit(value)), static_cast<int>(value));
    EXPECT_EQ(HexValue(HexDigit(value, HexCase::kUpper)), static_cast<int>(value));
  }
  for (const char c : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\x80', '\xff'}) {
    EXPECT_EQ(HexValue(c), -1) << static_cast<int>(c);
  }
}

TEST(HexTest, ABytesDigitsComeHighFirstInTheCaseAskedFor) {
  std::string out;
  AppendHexByte(out, 0x0A);
  AppendHexByte(out, 0xF5, HexCase::kUpper);
  AppendHexByte(out, 0xbc);
  EXPECT_EQ(out, "0aF5bc");
}

}  // namespace
}  // namespace offerdesk::common::helpers
