#include "common/orrivan/terminal/terminal_width.h"

#include <bit>

#include <utf8proc.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How many bytes from the start of `text` are printable ASCII (0x20 to 0x7E), sixteen at a time
// with SSE2 (every x86-64 machine has it).
std::size_t PrintableAsciiRun(std::string_view text) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  for (; text.size() - n >= 16; n += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + n));
    // Compared as signed bytes, those above 0x7F are below 0x1F too.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmplt_epi8(bytes, above));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(printable));
    if (mask != 0xFFFF) return n + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  while (n < text.size() && text[n] >= 0x20 && text[n] < 0x7F) ++n;
  return n;
}

}  // namespace

std::size_t TerminalWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // Printable ASCII, most of every table, takes one column: a run of it counts at once.
    if (const std::size_t run = PrintableAsciiRun(text.substr(pos)); run != 0) {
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
