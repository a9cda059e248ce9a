#include "common/orrivan/terminal/terminal_width.h"

#include <utf8proc.h>

#include "common/helpers/utf8.h"

namespace offerdesk::common::terminal {
namespace {

// The code point of the valid sequence of len bytes at the start of text.
char32_t decode(std::string_view text, std::size_t len) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = static_cast<unsigned char>(text[0]) & kLeadMask[len];
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  return cp;
}

// The vowels and final consonants of decomposed Hangul: utf8proc gives them a column each, but a
// terminal joins them into the syllable that their leading consonant (two columns) starts.
bool isConjoiningJamo(char32_t cp) {
  return (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0xD7B0 && cp <= 0xD7FF);
}

std::size_t columns(char32_t cp) {
  if (isConjoiningJamo(cp)) return 0;
  // 0, 1 or 2; unlike wcwidth it never answers -1, control characters get 0 and unassigned code
  // points 1. The guard keeps a future answer outside that range from shrinking a width.
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
  return width > 0 ? static_cast<std::size_t>(width) : 0;
}

}  // namespace

std::size_t TerminalWidth(std::string_view text) {
  std::size_t width = 0;
  while (!text.empty()) {
    // Printable ASCII, most of every table, takes one column.
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte >= 0x20 && byte < 0x7F) {
      ++width;
      text.remove_prefix(1);
      continue;
    }
    const std::size_t len = helpers::UTF8SequenceLength(text, 0);
    if (len == 0) {
      ++width;
      text.remove_prefix(1);
      continue;
    }
    width += columns(decode(text, len));
    text.remove_prefix(len);
  }
  return width;
}

}  // namespace offerdesk::common::terminal
