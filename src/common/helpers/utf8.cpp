#include "common/helpers/utf8.h"

#include <algorithm>

#include <utf8proc.h>

namespace offerdesk::common::helpers {

namespace {

// utf8proc's reading of the sequence at text[pos]: its length, or a negative error code when the
// bytes there are not one. utf8proc accepts exactly Unicode's well-formed sequences: no stray
// continuation byte, no cut-off sequence, no overlong form, no surrogate, nothing above U+10FFFF.
utf8proc_ssize_t Iterate(std::string_view text, std::size_t pos, utf8proc_int32_t& code_point) {
  return utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                          static_cast<utf8proc_ssize_t>(text.size() - pos), &code_point);
}

}  // namespace

std::size_t UTF8SequenceLength(std::string_view text, std::size_t pos) {
  utf8proc_int32_t code_point = 0;
  const utf8proc_ssize_t length = Iterate(text, pos, code_point);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

DecodedUTF8 DecodeUTF8At(std::string_view text, std::size_t pos) {
  utf8proc_int32_t code_point = 0;
  const utf8proc_ssize_t length = Iterate(text, pos, code_point);
  if (length <= 0) return {U'\uFFFD', 1};
  return {static_cast<char32_t>(code_point), static_cast<std::size_t>(length)};
}

bool IsUnicodeSpace(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view TrimUnicodeSpace(std::string_view text) {
  while (!text.empty()) {
    const DecodedUTF8 first = DecodeUTF8At(text, 0);
    // An invalid byte reads as U+FFFD, which is no space.
    if (!IsUnicodeSpace(first.code_point)) break;
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    // The last character is the valid sequence that ends the text, if one does; white space is
    // at most three bytes long.
    std::size_t last = 0;
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()) && last == 0; ++back) {
      if (UTF8SequenceLength(text, text.size() - back) == back) last = back;
    }
    if (last == 0 || !IsUnicodeSpace(DecodeUTF8At(text, text.size() - last).code_point)) break;
    text.remove_suffix(last);
  }
  return text;
}

std::string_view TrimASCIISpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return text.substr(text.size());
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

}  // namespace offerdesk::common::helpers
