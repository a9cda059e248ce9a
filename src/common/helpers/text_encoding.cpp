#include "common/helpers/text_encoding.h"

#include "common/helpers/utf8.h"

namespace offerdesk::common::helpers {

namespace {

// Whether the two bytes are one ASCII character in UTF-16 with the zero byte at `zero` (0 or 1).
bool IsASCIIUnit(char first, char second, int zero) {
  const char high = zero == 0 ? first : second;
  const char low = zero == 0 ? second : first;
  return high == '\0' && low != '\0' && static_cast<unsigned char>(low) < 0x80;
}

bool LooksLikeUTF16(std::string_view text, int zero) {
  if (text.size() < 2 || text.size() % 2 != 0) return false;
  if (!IsASCIIUnit(text[0], text[1], zero)) return false;
  return text.size() < 4 || IsASCIIUnit(text[2], text[3], zero);
}

bool IsUTF8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII, the bulk of any JSON document, needs no decoding.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = UTF8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

}  // namespace

TextEncoding GuessTextEncoding(std::string_view text) {
  if (text.starts_with("\xFF\xFE")) return TextEncoding::kUTF16LE;
  if (text.starts_with("\xFE\xFF")) return TextEncoding::kUTF16BE;
  if (text.starts_with("\xEF\xBB\xBF")) {
    return IsUTF8(text.substr(3)) ? TextEncoding::kUTF8 : TextEncoding::kEightBit;
  }
  if (LooksLikeUTF16(text, 1)) return TextEncoding::kUTF16LE;
  if (LooksLikeUTF16(text, 0)) return TextEncoding::kUTF16BE;
  return IsUTF8(text) ? TextEncoding::kUTF8 : TextEncoding::kEightBit;
}

}  // namespace offerdesk::common::helpers
