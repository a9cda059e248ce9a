/*
 * Encodes bytes as padded base64, three bytes to four characters, and decodes it back from either
 * alphabet.
 */
#include "common/helpers/base64.h"

#include <cstdint>

namespace offerdesk::common::helpers {
namespace {

// "-" and "_" share 62 and 63 with "+" and "/", so one text may mix both alphabets.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const auto byte = [bytes](size_t at) -> unsigned { return static_cast<unsigned char>(bytes[at]); };
  size_t i = 0;
  // Whole groups of three: n holds 24 bits, split high first into four sextets; "Man" (0x4D616E)
  // gives 19, 22, 5, 46, that is "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], kAlphabet[n & 63]};
  }
  // One or two bytes left: the missing low bits are zero, and one byte gives two characters and
  // "==", two give three and "=".
  if (size_t rest = bytes.size() - i; rest > 0) {
    unsigned n = byte(i) << 16;
    if (rest == 2) n |= byte(i + 1) << 8;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    // Only the last group may be padded; an "=" anywhere else is no sextet and fails.
    if (last && text[i + 3] == '=') padding = (text[i + 2] == '=') ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int sextet = 0;
      if (k < 4 - static_cast<size_t>(padding)) {
        sextet = SextetOf(text[i + k]);
        if (sextet < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(sextet);
    }
    out.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

}  // namespace offerdesk::common::helpers
