#include "common/helpers/visible_text.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/helpers/utf8.h"
#include "common/orrivan/terminal/terminal_width.h"

namespace offerdesk::common::helpers {
namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  std::string one_line;  // VisibleText
  std::string lines;     // VisibleLines
};

// Every class of character a terminal acts on, next to text that must come through whole.
const Case kCases[] = {
    // Plain, accented, CJK, emoji, combining marks, a backslash: unchanged.
    {"postgresql 15.4", "postgresql 15.4", "postgresql 15.4"},
    {"Caf\xC3\xA9 数据仓库 画像認識 🚀 e\xCC\x81", "Caf\xC3\xA9 数据仓库 画像認識 🚀 e\xCC\x81",
     "Caf\xC3\xA9 数据仓库 画像認識 🚀 e\xCC\x81"},
    {"C:\\new\\x1b", "C:\\new\\x1b", "C:\\new\\x1b"},
    {"", "", ""},
    // C0 controls and DEL.
    {"\x1B]0;owned\x07", "\\x1b]0;owned\\x07", "\\x1b]0;owned\\x07"},
    {"\x1B[2J\x1B[31mred", "\\x1b[2J\\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
    {"a\0b"s, "a\\x00b", "a\\x00b"},
    {"back\bspace\x7F", "back\\x08space\\x7f", "back\\x08space\\x7f"},
    {"\x1F\x0B\x0C", "\\x1f\\x0b\\x0c", "\\x1f\\x0b\\x0c"},
    // Line structure: forged rows in one line, kept lines in a multi-line text.
    {"1\r\nFAKE LINE", "1\\r\\nFAKE LINE", "1\r\nFAKE LINE"},
    {"over\rwrite", "over\\rwrite", "over\\rwrite"},
    {"end\r", "end\\r", "end\\r"},
    {"a\tb\nc", "a\\tb\\nc", "a\tb\nc"},
    // C1 controls, U+009B (CSI) among them; U+00A0 just past them stays.
    {"\xC2\x9B"
     "2J",
     "\\u009b2J", "\\u009b2J"},
    {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009f\xC2\xA0", "\\u0080\\u009f\xC2\xA0"},
    // Bidirectional embeddings, overrides and isolates; their neighbours stay.
    {"abc\xE2\x80\xAE"
     "cba",
     "abc\\u202ecba", "abc\\u202ecba"},
    {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202a\\u202b\\u202c\\u202d",
     "\\u202a\\u202b\\u202c\\u202d"},
    {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069",
     "\\u2066\\u2067\\u2068\\u2069"},
    {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    // Bytes that are not UTF-8: each shown, the valid text around them whole.
    {"Latin-1 caf\xE9!", "Latin-1 caf\\xe9!", "Latin-1 caf\\xe9!"},
    {"\xFF\xFE", "\\xff\\xfe", "\\xff\\xfe"},
    {"cut \xE6\x97", "cut \\xe6\\x97", "cut \\xe6\\x97"},
    {"\xC0\x9B", "\\xc0\\x9b", "\\xc0\\x9b"},                // an overlong CSI is not let through
    {"\xED\xA0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},  // a surrogate
};

TEST(VisibleTextTest, ShowsEveryControlVisiblyAndKeepsTheRest) {
  for (const auto& c : kCases) {
    EXPECT_EQ(VisibleText(c.text), c.one_line) << ::testing::PrintToString(c.text);
    EXPECT_EQ(VisibleLines(c.text), c.lines) << ::testing::PrintToString(c.text);
    std::string appended = "> ";
    AppendVisibleText(appended, c.text);
    EXPECT_EQ(appended, "> " + c.one_line) << ::testing::PrintToString(c.text);
    GrowingArray<char> column;
    column.append(std::span<const char>("> ", 2));
    AppendVisibleText(column, c.text);
    EXPECT_EQ(AsText(column), "> " + c.one_line) << ::testing::PrintToString(c.text);
  }
}

// Whether `text` holds a character a terminal acts on: a C0 control (bar the layout characters
// a multi-line text keeps), DEL, a C1 or bidirectional control, or a byte that is not UTF-8.
bool HoldsRawControl(std::string_view text, bool lines) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto at = [&](std::size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    if (lines && (b == '\n' || b == '\t' || (b == '\r' && at(1) == '\n'))) continue;
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) return true;
    if (b == 0xE2 && ((at(1) == 0x80 && at(2) >= 0xAA && at(2) <= 0xAE) ||
                      (at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9))) {
      return true;
    }
    if (b >= 0x80) {
      const std::size_t length = UTF8SequenceLength(text, i);
      if (length == 0) return true;
      i += length - 1;
    }
  }
  return false;
}

// What the terminal gets is printable text only, measured as it prints, and showing it twice
// changes nothing more (an error that quotes an already visible text stays as it is): over the
// cases above and over texts thrown together at random from pieces that start, end and break
// UTF-8 sequences and controls.
TEST(VisibleTextTest, ResultIsPrintableMeasurableAndStable) {
  std::vector<std::string> texts;
  for (const auto& c : kCases) texts.push_back(c.text);
  const std::string pieces[] = {"a",        "\x1B", "[",    "\r",       "\n",   "\t",
                                "\\",       "\xC2", "\x9B", "\xA0",     "\xE2", "\x80",
                                "\xAE",     "\x81", "\xA6", "\xE6\x97", "\xA5", "\xF0\x9F",
                                "\x98\x80", "\x7F", "\xFF", "é",        "数据", std::string(1, '\0')};
  std::mt19937 random(20261217);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    texts.push_back(std::move(text));
  }
  for (const auto& text : texts) {
    const std::string shown = VisibleText(text);
    const std::string lines = VisibleLines(text);
    ASSERT_FALSE(HoldsRawControl(shown, false)) << ::testing::PrintToString(text) << " -> " << shown;
    ASSERT_FALSE(HoldsRawControl(lines, true)) << ::testing::PrintToString(text) << " -> " << lines;
    ASSERT_EQ(VisibleText(shown), shown) << ::testing::PrintToString(text);
    ASSERT_EQ(VisibleLines(lines), lines) << ::testing::PrintToString(text);
  }
  struct Width {
    std::string text;
    std::size_t columns;
  };
  const Width widths[] = {{"\x1B[31m", 8}, {"1\r\nFAKE", 9}, {"画像\xE2\x80\xAE", 10}, {"\xE9t\xE9", 9}};
  for (const auto& w : widths) {
    EXPECT_EQ(terminal::TerminalWidth(VisibleText(w.text)), w.columns) << ::testing::PrintToString(w.text);
  }
}

// A long description with one control in the middle comes through whole.
TEST(VisibleTextTest, LongTextStaysWhole) {
  const std::string half(512 * 1024, 'x');
  const std::string shown = VisibleText(half + "\x1B" + half);
  EXPECT_EQ(shown.size(), 2 * half.size() + 4);
  EXPECT_EQ(shown.substr(half.size(), 4), "\\x1b");
}

TEST(VisibleTextTest, ACharacterAnywhereInPlainTextIsShownAsOnItsOwn) {
  // Two characters, each at every place in a run of plain text and at every distance from the
  // other: plain bytes are passed over a word at a time, and a character at any place in a word,
  // or just past the bytes checked, must come out as it does alone.
  const std::vector<std::string> characters = {
      "\x00"s, "\x1f",     "\x7f",     "\x80",         "\xff",
      "\n",    "\t",       "\r",       "\r\n",         "~",
      " ",     "\xC3\xA9", "\xC2\x9B", "\xE2\x80\xAE", "\xF0\x9F\x98\x80"};
  for (const auto& first : characters) {
    for (const auto& second : characters) {
      // A carriage return right before a line feed is kept in a text of lines: not as alone.
      if (first == "\r" && second.front() == '\n') continue;
      for (std::size_t before = 0; before <= 17; ++before) {
        for (std::size_t between = 0; between <= 9; ++between) {
          const std::string a(before, 'a');
          const std::string b(between, 'b');
          const std::string c(between + 3, 'c');
          const std::string text = a + first + b + second + c;
          ASSERT_EQ(VisibleText(text), a + VisibleText(first) + b + VisibleText(second) + c)
              << ::testing::PrintToString(text);
          ASSERT_EQ(VisibleLines(text), a + VisibleLines(first) + b + VisibleLines(second) + c)
              << ::testing::PrintToString(text);
        }
      }
    }
  }
}

TEST(VisibleTextTest, ATextLookedThroughInHalvesIsShownAsWhole) {
  // A long text is looked through in two halves that meet near its middle (here from 1 byte on),
  // never inside a character: each character across the middle comes out as it does alone, in a
  // text with nothing else to show and after a control in the first half, and with the first
  // bytes left as they are.
  const std::vector<std::string> characters = {"\x00"s,
                                               "\x1f",
                                               "\x7f",
                                               "\x80",
                                               "\xff",
                                               "\xC3",
                                               "\n",
                                               "\t",
                                               "\r",
                                               "\r\n",
                                               "\xC3\xA9",
                                               "\xC2\x9B",
                                               "\xE2\x80\xAE",
                                               "\xF0\x9F\x98\x80",
                                               "\xE2\x80\x80\x80",
                                               "\x80\x80\x80\x80\x80"};
  const std::size_t size = 41;
  const std::size_t middle = size / 2;
  for (const auto& opening : {""s, "\x1b"s}) {
    for (const auto& character : characters) {
      for (std::size_t at = middle - character.size() - 1; at <= middle + 1; ++at) {
        std::string text(size, 'a');
        text.replace(3, opening.size(), opening);
        text.replace(at, character.size(), character);
        const auto shown = [&](auto visible) {
          return text.substr(0, 3) + visible(opening) +
                 text.substr(3 + opening.size(), at - 3 - opening.size()) + visible(character) +
                 text.substr(at + character.size());
        };
        const std::string lines = shown([](const std::string& t) { return VisibleLines(t); });
        ASSERT_EQ(VisibleLines(text, 0, 1), lines) << ::testing::PrintToString(text);
        ASSERT_EQ(VisibleText(text, 1), shown([](const std::string& t) { return VisibleText(t); }))
            << ::testing::PrintToString(text);
        ASSERT_EQ(VisibleLines("\x1b" + text, 1, 1), "\x1b" + lines) << ::testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
