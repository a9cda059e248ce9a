/*
 * Tests GuessTextEncoding, which sorts text into UTF-8, little-endian UTF-16, big-endian UTF-16 or
 * eight-bit bytes. UTF16 builds UTF-16 input from one-byte characters, so each case can state its
 * text in readable form. Each case names what it checks.
 */
#include "common/helpers/text_encoding.h"

#include <string>

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

// `text` in UTF-16, each character taken as one code unit (ASCII and Latin-1 only).
std::string UTF16(const std::string& text, bool little_endian) {
  std::string out;
  for (const char c : text) {
    // Each character becomes a two-byte unit with a zero high byte, placed second for
    // little-endian and first for big-endian: "{" gives "{\0" or "\0{".
    out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return out;
}

TEST(GuessTextEncodingTest, TellsUTF8FromUTF16AndFromEightBitBytes) {
  using enum TextEncoding;
  const std::string doc = R"({"name": "b"})";
  struct Case {
    const char* name;
    std::string text;
    TextEncoding want;
  };
  // A byte-order mark decides the result, even alone. Without one, UTF-16 is recognised by its
  // zero bytes, while an odd length or UTF-32's three zeros per character stays UTF-8. Text that
  // is not valid UTF-8 is eight-bit: Latin-1 bytes, cut-off sequences, overlong forms, surrogates
  // and code points past U+10FFFF.
  const Case cases[] = {
      {"ASCII", doc, kUTF8},
      {"empty", "", kUTF8},
      {"UTF-8 beyond ASCII", "{\"name\": \"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x9A\x80\"}", kUTF8},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + doc, kUTF8},
      {"UTF-8 byte-order mark alone", "\xEF\xBB\xBF", kUTF8},
      {"a zero byte further in is UTF-8's to refuse", std::string("{\"a\0\"}", 6), kUTF8},
      {"two zero bytes", std::string(2, '\0'), kUTF8},
      {"UTF-16LE with a byte-order mark", "\xFF\xFE" + UTF16(doc, true), kUTF16LE},
      {"UTF-16BE with a byte-order mark", "\xFE\xFF" + UTF16(doc, false), kUTF16BE},
      {"a byte-order mark alone", "\xFF\xFE", kUTF16LE},
      {"UTF-16LE without a byte-order mark", UTF16(doc, true), kUTF16LE},
      {"UTF-16BE without a byte-order mark", UTF16(doc, false), kUTF16BE},
      {"UTF-16LE of Latin-1 text", UTF16("{\"name\": \"caf\xE9\"}", true), kUTF16LE},
      {"UTF-16LE, one character", UTF16("{", true), kUTF16LE},
      {"UTF-16BE, blanks first", UTF16("\r\n  {}", false), kUTF16BE},
      // Not UTF-16: an odd length, or UTF-32's runs of zeros.
      {"an odd number of bytes", std::string("[\0]", 3), kUTF8},
      {"UTF-32LE", std::string("{\0\0\0}\0\0\0", 8), kUTF8},
      {"UTF-32BE", std::string("\0\0\0{\0\0\0}", 8), kUTF8},
      {"Latin-1", "{\"name\": \"caf\xE9\"}", kEightBit},
      {"Windows-1252 quotes", "{\"name\": \x93quoted\x94}", kEightBit},
      {"Latin-1 after a UTF-8 byte-order mark", "\xEF\xBB\xBF{\"n\": \"\xE9\"}", kEightBit},
      {"a cut-off byte-order mark", "\xEF\xBB{}", kEightBit},
      {"a lone continuation byte", "[\"\x81\"]", kEightBit},
      {"a sequence cut off by another character", "[\"\xE6\x97z\"]", kEightBit},
      {"a sequence cut off by the end", "{\"name\": \"\xE6\x97", kEightBit},
      {"an overlong form", "[\"\xC0\xAF\"]", kEightBit},
      {"an encoded surrogate", "[\"\xED\xA0\x80\"]", kEightBit},
      {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", kEightBit},
  };
  for (const Case& c : cases) {
    // The failure message prints the case's name, since many of the texts do not print readably.
    EXPECT_EQ(GuessTextEncoding(c.text), c.want) << c.name;
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
