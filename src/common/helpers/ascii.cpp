#include "common/helpers/ascii.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace offerdesk::common::helpers {
namespace {

char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsPrintableASCII(char c) { return c >= 0x20 && c < 0x7F; }

#if defined(__SSE2__)
// One bit per byte of the sixteen at `bytes`, set for printable ASCII. Compared as signed bytes,
// those above 0x7F are below 0x1F too.
unsigned PrintableMask(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(block, _mm_set1_epi8(0x7F)));
  return static_cast<unsigned>(_mm_movemask_epi8(printable));
}
#endif

// The bytes of the eight at `bytes` that are not printable ASCII, each marked by its high bit:
// it ends up set when the byte is below 0x20 (the subtraction wraps), above 0x7F (its own), or
// 0x7F (adding one reaches 0x80). A borrow leaves only a byte below 0x20 and a carry only 0xFF,
// both marked in their own right, and either reaches only the bytes above, so the lowest mark is
// exact; the first byte is the lowest on a little-endian machine.
std::uint64_t NotPrintableMarks(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word - kOnes * 0x20) | word | (word + kOnes)) & (kOnes * 0x80);
}

std::size_t FirstMarked(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks) >> 3);
}

}  // namespace

std::string ToLowerASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerASCII(c);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
  }
  return true;
}

std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = std::min(from, size);
  // A block of sixteen that ends the text overlaps bytes before `pos`, which count as printable:
  // they are not this run's to judge (each byte is compared on its own).
#if defined(__SSE2__)
  for (; size - pos >= 16; pos += 16) {
    if (const unsigned mask = PrintableMask(data + pos); mask != 0xFFFF)
      return pos + static_cast<std::size_t>(std::countr_one(mask));
  }
  if (pos != size && size >= 16) {
    const std::size_t last = size - 16;
    const unsigned mask = PrintableMask(data + last) | ((1U << (pos - last)) - 1);
    return last + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  // Words carry borrows from byte to byte, so a word that overlaps bytes before `pos` could mark
  // a printable byte: the last bytes go one at a time.
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - pos >= 8; pos += 8) {
      if (const std::uint64_t marks = NotPrintableMarks(data + pos); marks != 0)
        return pos + FirstMarked(marks);
    }
  }
  while (pos < size && IsPrintableASCII(data[pos])) ++pos;
  return pos;
}

}  // namespace offerdesk::common::helpers
