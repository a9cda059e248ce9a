#include "common/helpers/visible_text.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/helpers/ascii.h"
#include "common/helpers/hex.h"
#include "common/helpers/side_by_side.h"
#include "common/helpers/utf8.h"

namespace offerdesk::common::helpers {
namespace {

// C1 controls and the bidirectional embedding, override and isolate controls: valid UTF-8 that a
// terminal acts on rather than shows.
bool IsHiddenControl(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// How many bytes at text[pos] stay as they are: 0 when the character there is shown in its
// visible form instead.
std::size_t KeptLength(std::string_view text, std::size_t pos, bool keep_layout) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 >= 0x20 && b0 < 0x7F) return 1;
  if (b0 < 0x80) {
    if (!keep_layout) return 0;
    if (b0 == '\n' || b0 == '\t') return 1;
    if (b0 == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return 1;
    return 0;
  }
  const DecodedUTF8 c = DecodeUTF8At(text, pos);
  // Past ASCII, one byte read alone is one that starts no valid sequence.
  if (c.length == 1 || IsHiddenControl(c.code_point)) return 0;
  return c.length;
}

// The two kinds of output the visible form goes to: a text, and a growing array of text (a
// table's column).
void Put(std::string& out, std::string_view text) { out.append(text); }
void Put(GrowingArray<char>& out, std::string_view text) { out.append(std::span(text.data(), text.size())); }

// Appends the visible form of the character at text[pos] and returns the bytes it took.
template <class Out>
std::size_t AppendVisible(Out& out, std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  switch (b0) {
    case '\t':
      Put(out, "\\t");
      return 1;
    case '\n':
      Put(out, "\\n");
      return 1;
    case '\r':
      Put(out, "\\r");
      return 1;
    default:
      break;
  }
  if (b0 >= 0x80 && UTF8SequenceLength(text, pos) != 0) {
    // A C1 or bidirectional control, valid UTF-8: shown as its code point (all of them lie
    // below U+10000, so four digits hold them).
    const DecodedUTF8 c = DecodeUTF8At(text, pos);
    const char form[] = {'\\',
                         'u',
                         HexDigit(c.code_point >> 12),
                         HexDigit(c.code_point >> 8),
                         HexDigit(c.code_point >> 4),
                         HexDigit(c.code_point)};
    Put(out, std::string_view(form, sizeof form));
    return c.length;
  }
  // A C0 control, DEL, or a byte that is not UTF-8.
  const char form[] = {'\\', 'x', HexDigit(static_cast<unsigned>(b0) >> 4), HexDigit(b0)};
  Put(out, std::string_view(form, sizeof form));
  return 1;
}

// The end of the run of characters from `pos` on that stay as they are, looked for before
// `limit`, which is the text's end or the start of a character (the run then ends there or
// before; a character is judged on the whole text, as wherever it lies).
std::size_t KeptUpTo(std::string_view in, std::size_t pos, bool keep_layout,
                     std::size_t limit = std::string_view::npos) {
  limit = std::min(limit, in.size());
  const std::string_view before_limit = in.substr(0, limit);
  std::size_t kept = 0;
  while ((pos = PrintableAsciiEnd(before_limit, pos)) < limit &&
         (kept = KeptLength(in, pos, keep_layout)) != 0) {
    pos += kept;
  }
  return pos;
}

// The same, looked through in two halves at once when `halves_from` bytes or more are left. The
// second half starts past the UTF-8 continuation bytes at the middle, three at most: a kept
// character never ends past a byte that is none, nor past a fourth continuation byte in a row, so
// a first half kept whole has ended exactly there.
std::size_t KeptUpToInHalves(std::string_view in, std::size_t pos, bool keep_layout,
                             std::size_t halves_from) {
  if (in.size() - pos < halves_from) return KeptUpTo(in, pos, keep_layout);
  std::size_t middle = pos + (in.size() - pos) / 2;
  for (int moved = 0;
       moved < 3 && middle < in.size() && (static_cast<unsigned char>(in[middle]) & 0xC0) == 0x80; ++moved) {
    ++middle;
  }
  std::size_t first = 0;
  std::size_t second = 0;
  SideBySide([&]() noexcept { first = KeptUpTo(in, pos, keep_layout, middle); },
             [&]() noexcept { second = KeptUpTo(in, middle, keep_layout); });
  return first < middle ? first : second;
}

// Appends the visible form of in[pos..] to `out`: each run of kept characters in one append.
template <class Out>
void AppendVisibleFrom(Out& out, std::string_view in, std::size_t pos, bool keep_layout) {
  while (pos < in.size()) {
    const std::size_t end = KeptUpTo(in, pos, keep_layout);
    Put(out, in.substr(pos, end - pos));
    pos = end < in.size() ? end + AppendVisible(out, in, end) : end;
  }
}

std::string Visible(std::string text, bool keep_layout, std::size_t from, std::size_t halves_from) {
  const std::size_t kept = KeptUpToInHalves(text, std::min(from, text.size()), keep_layout, halves_from);
  // Most texts hold nothing to change: they go back as they came.
  if (kept == text.size()) return text;
  std::string out;
  // Room for a few visible forms; a text full of them grows as it goes.
  out.reserve(text.size() + text.size() / 8 + 16);
  out.append(text, 0, kept);
  AppendVisibleFrom(out, text, kept, keep_layout);
  return out;
}

}  // namespace

std::string VisibleText(std::string text) { return Visible(std::move(text), false, 0, kSideBySideFrom); }

std::string VisibleText(std::string text, std::size_t halves_from) {
  return Visible(std::move(text), false, 0, halves_from);
}

void AppendVisibleText(std::string& out, std::string_view text) { AppendVisibleFrom(out, text, 0, false); }

void AppendVisibleText(GrowingArray<char>& out, std::string_view text) {
  AppendVisibleFrom(out, text, 0, false);
}

std::string VisibleLines(std::string text, std::size_t from) {
  return Visible(std::move(text), true, from, kSideBySideFrom);
}

std::string VisibleLines(std::string text, std::size_t from, std::size_t halves_from) {
  return Visible(std::move(text), true, from, halves_from);
}

}  // namespace offerdesk::common::helpers
