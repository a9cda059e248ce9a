#include "common/helpers/utf8.h"

#include <algorithm>

namespace offerdesk::common::helpers {

std::size_t UTF8SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // Only the second byte's range differs between lead bytes; narrowing it is what rules out
  // overlong forms, surrogates and code points above U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - pos < len) return 0;
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return len;
}

DecodedUTF8 DecodeUTF8At(std::string_view text, std::size_t pos) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  const std::size_t length = UTF8SequenceLength(text, pos);
  if (length == 0) return {U'\uFFFD', 1};
  char32_t code_point = static_cast<unsigned char>(text[pos]) & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
  }
  return {code_point, length};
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
