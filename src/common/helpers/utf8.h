#pragma once

#include <cstddef>
#include <string_view>

namespace offerdesk::common::helpers {

// The length (1 to 4) of the valid UTF-8 sequence that starts at text[pos], or 0 when the bytes
// there are not one: a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate or a code point above U+10FFFF. pos must be inside the text.
std::size_t UTF8SequenceLength(std::string_view text, std::size_t pos);

// A character read from UTF-8 text and the number of bytes it took.
struct DecodedUTF8 {
  char32_t code_point;
  std::size_t length;
};

// The character at text[pos]. A byte that does not start a valid sequence reads as U+FFFD, the
// replacement character a terminal shows for it, one byte long, so that a walk over the text
// goes on with the next byte. pos must be inside the text.
DecodedUTF8 DecodeUTF8At(std::string_view text, std::size_t pos);

// Unicode white space: the ASCII blanks and line ends, NEL, the no-break spaces, the Unicode
// space separators and the line and paragraph separators.
bool IsUnicodeSpace(char32_t c);

// The text without Unicode white space at either end (a no-break space pasted from a web page
// goes too). Invalid bytes are not white space.
std::string_view TrimUnicodeSpace(std::string_view text);

// The text without ASCII white space (space, \t, \n, \v, \f, \r) at either end; every other
// byte stays, so text in any encoding can be trimmed.
std::string_view TrimASCIISpace(std::string_view text);

}  // namespace offerdesk::common::helpers
