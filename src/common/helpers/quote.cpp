/*
 * Builds the quoted text byte by byte, reserving room for the quotes and the text itself and
 * growing only when escapes are written.
 */
#include "common/helpers/quote.h"

#include "common/helpers/hex.h"

namespace offerdesk::common::helpers {

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Bytes 0x80 and up are above 0x7f as unsigned, so UTF-8 passes; 0x1b becomes \x1b.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          AppendHexByte(out, c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace offerdesk::common::helpers
