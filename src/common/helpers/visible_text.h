#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/helpers/growing_array.h"

namespace offerdesk::common::helpers {

// What a text that offerdesk did not write (a server's answer, the token server's words, a file
// someone else wrote) looks like before it reaches a terminal, a table or the trace. A catalogue
// is filled by third parties: a label must not set the terminal's title, clear the screen,
// recolour what follows, forge table rows or reorder the line around it. The host and `less -R`
// read the same bytes as a terminal, so the form does not depend on where the output goes.
//
// Each character that could steer a terminal is written out in a visible form, C-style:
//   - the C0 controls and DEL: "\t", "\n", "\r" for the three everyone knows, "\xHH" (two
//     lower-case hex digits) for the others: ESC is "\x1b", BEL "\x07", NUL "\x00";
//   - the C1 controls U+0080..U+009F: "\u0080".."\u009f" (U+009B alone starts a sequence on
//     many terminals);
//   - the bidirectional embeddings, overrides and isolates U+202A..U+202E and U+2066..U+2069,
//     which reorder the text after them: "\u202e" and so on;
//   - each byte that is not part of valid UTF-8: "\xHH", so the bytes stay identifiable.
// Everything else, other Unicode text (CJK, emoji, combining marks) and backslashes included,
// stays as it is, whole: nothing is cut or dropped. A backslash is not doubled, so the form is
// meant for reading, not for decoding back; in return it is idempotent (a text already made
// visible comes back unchanged) and ordinary text such as a Windows path reads as written.
//
// The result is plain printable text: measuring it (TerminalWidth) gives the columns it takes.
// A text moved in with nothing to show differently comes back without a copy.
//
// helpers::Quote is another thing: a value between double quotes in a message, with the quote and
// the backslash escaped too.
std::string VisibleText(std::string text);

// The same, appended to `out`: for a message built around a text that may be large (a quoted
// error page), without copies of it on the way; or for a table's column of such texts.
void AppendVisibleText(std::string& out, std::string_view text);
void AppendVisibleText(GrowingArray<char>& out, std::string_view text);

// The same for a text of several lines, such as an HTTP exchange in the trace: a line feed, a
// carriage return right before one, and a tab keep the text's layout and stay; a lone carriage
// return (which would let a line overwrite itself) and every other character above are made
// visible. The first `from` bytes are left as they are: a heading of offerdesk's own, in colour,
// before the exchange it heads, so that both stay one buffer.
std::string VisibleLines(std::string text, std::size_t from = 0);

// A text of kSideBySideFrom bytes (side_by_side.h) or more is first looked through in two halves at once (on
// the caller's thread and one of its own) for a character to make visible. These two do the same from
// `halves_from` bytes on: tests reach the halves with short texts through them.
std::string VisibleText(std::string text, std::size_t halves_from);
std::string VisibleLines(std::string text, std::size_t from, std::size_t halves_from);

}  // namespace offerdesk::common::helpers
