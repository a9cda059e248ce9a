#include "common/helpers/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace offerdesk::common::helpers {
namespace {

// The edges of every lead byte's range: the last code point before each boundary and the first
// beyond it.
TEST(UTF8SequenceLengthTest, AcceptsExactlyTheValidSequences) {
  struct Case {
    std::string text;
    std::size_t pos;
    std::size_t want;
  };
  const Case cases[] = {
      {std::string(1, '\0'), 0, 1}, {"\x7F", 0, 1},       {"\xC2\x80", 0, 2},  // U+0080
      {"\xC1\xBF", 0, 0},                                                      // overlong U+007F
      {"\xDF\xBF", 0, 2},                                                      // U+07FF
      {"\xE0\xA0\x80", 0, 3},                                                  // U+0800
      {"\xE0\x9F\xBF", 0, 0},                                                  // overlong U+07FF
      {"\xED\x9F\xBF", 0, 3},                                                  // U+D7FF
      {"\xED\xA0\x80", 0, 0},                                                  // surrogate U+D800
      {"\xEE\x80\x80", 0, 3},                                                  // U+E000
      {"\xF0\x90\x80\x80", 0, 4},                                              // U+10000
      {"\xF0\x8F\xBF\xBF", 0, 0},                                              // overlong U+FFFF
      {"\xF4\x8F\xBF\xBF", 0, 4},                                              // U+10FFFF
      {"\xF4\x90\x80\x80", 0, 0},                                              // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},   {"\x80", 0, 0},                            // a stray continuation byte
      {"\xE6\x97", 0, 0},                                  // cut off by the end of the text
      {"\xE6\x97z", 0, 0},                                 // cut off by another character
      {"\xF0\x9F\x98z", 0, 0},      {"ab\xC3\xA9", 2, 2},  // measured where asked, not from the start
      {"ab\xC3\xA9", 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8SequenceLength(c.text, c.pos), c.want)
        << ::testing::PrintToString(c.text) << " at " << c.pos;
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
