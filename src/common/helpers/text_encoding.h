#pragma once

#include <string_view>

namespace offerdesk::common::helpers {

// What the bytes of a text document look like, for telling a user why a file that reads fine in
// an editor is refused: Windows editors often save UTF-16, older ones an 8-bit code page.
enum class TextEncoding {
  kUTF8,      // valid UTF-8 throughout, after a UTF-8 byte-order mark if there is one
  kUTF16LE,   // UTF-16, low byte first
  kUTF16BE,   // UTF-16, high byte first
  kEightBit,  // bytes that are not UTF-8: Latin-1 or another 8-bit code page, as likely as not
};

// Guesses the encoding of a document that starts with an ASCII character, as JSON does.
//   - A byte-order mark decides: FF FE is UTF-16LE, FE FF UTF-16BE; after EF BB BF the rest
//     must be UTF-8.
//   - Without one, UTF-16 shows in its zero bytes: the text has an even number of bytes, its
//     first two characters (or its only one) are ASCII, and so each is a zero byte and a non-zero
//     one, in the same order. UTF-32, whose second pair of bytes is two zeros or whose first
//     pair is, is not taken for UTF-16.
//   - Otherwise the text is UTF-8 when every sequence in it is well formed (a sequence cut off
//     at the end included: it is not), else 8-bit.
// Reads the whole text only in the last case.
TextEncoding GuessTextEncoding(std::string_view text);

}  // namespace offerdesk::common::helpers
