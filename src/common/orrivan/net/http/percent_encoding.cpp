/*
 * Recognizes, writes and decodes percent escapes; PercentDecode and FirstBadEscape both rely on
 * IsEscapeAt to decide what counts as an escape.
 */
#include "common/orrivan/net/http/percent_encoding.h"

#include "common/helpers/hex.h"

namespace offerdesk::common::http {

using helpers::HexValue;

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

void AppendPercentEncoded(unsigned char c, std::string& out) {
  out.push_back('%');
  helpers::AppendHexByte(out, c, helpers::HexCase::kUpper);
}

bool IsEscapeAt(std::string_view text, std::size_t pos) {
  // Two bytes must follow the "%", so a "%4" at the end of the text fails.
  return pos + 2 < text.size() && text[pos] == '%' && HexValue(text[pos + 1]) >= 0 &&
         HexValue(text[pos + 2]) >= 0;
}

std::string_view FirstBadEscape(std::string_view text) {
  for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i)) {
    // substr clips at the end, so a trailing "%4" comes back as "%4"; after a good escape the
    // search resumes past its three bytes.
    if (!IsEscapeAt(text, i)) return text.substr(i, 3);
    i += 3;
  }
  return {};
}

errors::Expected<std::string> PercentDecode(std::string_view text, Plus plus) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (!IsEscapeAt(text, i)) return errors::Fail(std::string(text.substr(i, 3)));
      // Two hex digits give one byte: with kSpace, "a%2Fb+c" decodes to "a/b c".
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else if (c == '+' && plus == Plus::kSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace offerdesk::common::http
