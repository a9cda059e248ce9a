/*
 * Checks TerminalWidth against a table of UTF-8 strings, each paired with the number of columns a
 * terminal gives it. The cases cover wide and narrow characters, zero-width combining marks and
 * controls, ambiguous and unassigned code points, and malformed input, which counts one column for
 * each byte that cannot be decoded. The last four cases end an ASCII run at different offsets
 * around sixteen-byte blocks.
 */
#include "common/orrivan/terminal/terminal_width.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::terminal {
namespace {

TEST(TerminalWidthTest, CountsTheColumnsATerminalShows) {
  // Each case carries a name so that a failure reports which input went wrong.
  struct Case {
    const char* name;
    std::string text;
    std::size_t want;
  };
  // Worked case "bad bytes among good ones": 'a' counts 1, the stray byte 0x80 counts 1 and the
  // wide ideograph counts 2, giving 4. Likewise "a wide character after a block" is 16 + 2 + 15 =
  // 33.
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"ASCII", "long-id 42", 10},
      {"precomposed e acute", "caf\xC3\xA9", 4},
      {"e and a combining acute accent", "cafe\xCC\x81", 4},
      {"CJK ideographs", "\xE7\x94\xBB\xE5\x83\x8F", 4},                          // 画像
      {"fullwidth Latin letter", "\xEF\xBC\xA1", 2},                              // Ａ
      {"halfwidth katakana", "\xEF\xBD\xB6", 1},                                  // ｶ
      {"Hangul syllables", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 6},            // 한국어
      {"decomposed Hangul syllable", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 2},  // ᄒ ᅡ ᆫ
      {"ideographic space", "\xE3\x80\x80", 2},
      {"emoji", "\xF0\x9F\x98\x80!", 3},                                      // 😀!
      {"ambiguous width counts one", "\xCE\xB1\xE2\x80\xA6\xE2\x91\xA0", 3},  // α…①
      {"control characters take nothing", "a\tb\x7Fz\xC2\x85", 3},
      {"unassigned code point counts one", "\xCD\xB8", 1},  // U+0378
      {"stray bytes count one each", "\xFF\xFE", 2},
      {"a cut-off sequence counts byte by byte", "\xE6\x97", 2},
      {"an overlong form is not a character", "\xC0\xAF", 2},
      {"nor is a surrogate", "\xED\xA0\x80", 3},
      {"bad bytes among good ones", "a\x80\xE7\x94\xBB", 4},
      // Runs of printable ASCII are counted sixteen bytes at a time: what ends a run may stand
      // anywhere in a block or right after one.
      {"a long ASCII run", std::string(37, 'x'), 37},
      {"a wide character after a block", std::string(16, 'x') + "\xE7\x94\xBB" + std::string(15, 'y'), 33},
      {"a control character inside a block", std::string(9, 'x') + "\t" + std::string(20, 'y'), 29},
      {"DEL and a stray byte among blocks", std::string(15, 'x') + "\x7F" + std::string(16, 'y') + "\xFF",
       32},
  };
  for (const auto& c : cases) {
    // PrintToString prints the failing input's bytes in a readable form, so unprintable bytes
    // still show in the message.
    EXPECT_EQ(TerminalWidth(c.text), c.want) << c.name << ": " << ::testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace offerdesk::common::terminal
