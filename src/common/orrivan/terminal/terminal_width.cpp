#include "common/orrivan/terminal/terminal_width.h"

#include <utf8proc.h>

#include "common/helpers/ascii.h"
#include "common/helpers/utf8.h"

namespace offerdesk::common::terminal {
namespace {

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
  for (std::size_t pos = 0; pos < text.size();) {
    // Printable ASCII, most of every table, takes one column: a run of it counts at once.
    if (const std::size_t run = helpers::PrintableAsciiEnd(text, pos) - pos; run != 0) {
      width += run;
      pos += run;
      continue;
    }
    // A byte that starts no valid sequence reads as U+FFFD, one column like the terminal's own.
    const helpers::DecodedUTF8 c = helpers::DecodeUTF8At(text, pos);
    width += columns(c.code_point);
    pos += c.length;
  }
  return width;
}

}  // namespace offerdesk::common::terminal
