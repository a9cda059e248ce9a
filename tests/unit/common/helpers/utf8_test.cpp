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
      {std::string(1, '\0'), 0, 1},
      {"\x7F", 0, 1},
      {"\xC2\x80", 0, 2},          // U+0080
      {"\xC1\xBF", 0, 0},          // overlong U+007F
      {"\xDF\xBF", 0, 2},          // U+07FF
      {"\xE0\xA0\x80", 0, 3},      // U+0800
      {"\xE0\x9F\xBF", 0, 0},      // overlong U+07FF
      {"\xED\x9F\xBF", 0, 3},      // U+D7FF
      {"\xED\xA0\x80", 0, 0},      // surrogate U+D800
      {"\xEE\x80\x80", 0, 3},      // U+E000
      {"\xF0\x90\x80\x80", 0, 4},  // U+10000
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong U+FFFF
      {"\xF4\x8F\xBF\xBF", 0, 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\x80", 0, 0},       // a stray continuation byte
      {"\xE6\x97", 0, 0},   // cut off by the end of the text
      {"\xE6\x97z", 0, 0},  // cut off by another character
      {"\xF0\x9F\x98z", 0, 0},
      {"ab\xC3\xA9", 2, 2},  // measured where asked, not from the start
      {"ab\xC3\xA9", 3, 0},
      // The other ways a sequence goes wrong, each at the byte where it does.
      {"\xC0\x80", 0, 0},              // overlong NUL
      {"\xE0\x80\x80", 0, 0},          // overlong NUL in three bytes
      {"\xED\xBF\xBF", 0, 0},          // surrogate U+DFFF, the last one
      {"\xEF\xBF\xBF", 0, 3},          // U+FFFF, a noncharacter but valid
      {"\xC2", 0, 0},                  // a lead byte alone
      {"\xC2\xC2\xA9", 0, 0},          // a lead byte where a continuation belongs
      {"\xE6\x97\xA5", 1, 0},          // a continuation byte inside a character
      {"\xE6\x97\x41", 0, 0},          // the third byte no continuation
      {"\xF0\x9F\x98\x41", 0, 0},      // the fourth byte no continuation
      {"\xF0\x9F\x98", 0, 0},          // four bytes cut off by the end
      {"\xF8\x88\x80\x80\x80", 0, 0},  // a five-byte form
      {"\xFE", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8SequenceLength(c.text, c.pos), c.want)
        << ::testing::PrintToString(c.text) << " at " << c.pos;
  }
}

TEST(DecodeUTF8AtTest, ReadsOneCharacterOrOneInvalidByte) {
  struct Case {
    std::string text;
    std::size_t pos;
    char32_t code_point;
    std::size_t length;
  };
  const Case cases[] = {
      {std::string(1, '\0'), 0, U'\0', 1},
      {"a", 0, U'a', 1},
      {"\x7F", 0, 0x7F, 1},
      {"\xC2\x80", 0, 0x80, 2},
      {"\xDF\xBF", 0, 0x7FF, 2},
      {"\xE0\xA0\x80", 0, 0x800, 3},
      {"\xE7\x94\xBB", 0, 0x753B, 3},  // 画
      {"\xEF\xBF\xBD", 0, 0xFFFD, 3},  // a real replacement character, three bytes long
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
      {"ab\xC3\xA9", 2, 0xE9, 2},
      // Not a sequence: one byte, read as the replacement character.
      {"\x80", 0, 0xFFFD, 1},
      {"\xFF", 0, 0xFFFD, 1},
      {"\xC1\xBF", 0, 0xFFFD, 1},          // overlong
      {"\xED\xA0\x80", 0, 0xFFFD, 1},      // surrogate
      {"\xE6\x97", 0, 0xFFFD, 1},          // cut off by the end
      {"\xF0\x9F\x98z", 0, 0xFFFD, 1},     // cut off by another character
      {"\xF4\x90\x80\x80", 0, 0xFFFD, 1},  // above U+10FFFF
      {"ab\xC3\xA9", 3, 0xFFFD, 1},        // in the middle of a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text) + " at " + std::to_string(c.pos));
    const DecodedUTF8 got = DecodeUTF8At(c.text, c.pos);
    EXPECT_EQ(got.code_point, c.code_point);
    EXPECT_EQ(got.length, c.length);
  }
}

TEST(TrimTest, TrimsWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string unicode;  // TrimUnicodeSpace
    std::string ascii;    // TrimASCIISpace
  };
  const std::string nbsp = "\xC2\xA0", nel = "\xC2\x85", ideographic = "\xE3\x80\x80", em = "\xE2\x80\x83",
                    paragraph = "\xE2\x80\xA9";
  const Case cases[] = {
      {"", "", ""},
      {"a", "a", "a"},
      {" \t\n\v\f\r", "", ""},
      {" \t a b \r\n", "a b", "a b"},
      {"\v\fa\v\f", "a", "a"},
      // Unicode white space only goes with TrimUnicodeSpace.
      {nbsp + "a" + nbsp, "a", nbsp + "a" + nbsp},
      {nel + ideographic + em + paragraph + "a" + ideographic + " " + nbsp, "a",
       nel + ideographic + em + paragraph + "a" + ideographic + " " + nbsp},
      {" " + nbsp + " ", "", nbsp},
      // Inside the text everything stays.
      {" a" + nbsp + " \tb ", "a" + nbsp + " \tb", "a" + nbsp + " \tb"},
      // Characters near white space, and invalid bytes, are no white space.
      {"\xC2\xA1x\xC2\xA1", "\xC2\xA1x\xC2\xA1", "\xC2\xA1x\xC2\xA1"},  // ¡
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B",
       "\xE2\x80\x8Bx\xE2\x80\x8B"},  // zero width space
      {" \xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0"},
      {" \xF0\x9F\x98\x80 ", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {" \xE3\x80 ", "\xE3\x80", "\xE3\x80"},  // a cut-off ideographic space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(TrimUnicodeSpace(c.text), c.unicode);
    EXPECT_EQ(TrimASCIISpace(c.text), c.ascii);
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
