#pragma once

#include <cstddef>
#include <string_view>

namespace offerdesk::common::terminal {

// The number of columns a UTF-8 text takes on a terminal, so that columns of Japanese, Korean or
// Chinese text line up with Latin ones: East Asian Wide and Fullwidth characters take two,
// combining marks and other characters that print nothing (control characters included) take
// none, everything else one; East Asian Ambiguous characters take one, as terminals set up for
// Latin text show them. Each byte that does not start a valid sequence takes one, as a terminal
// shows one replacement character for it. The text is measured as given: colour sequences count,
// so strip them first.
std::size_t TerminalWidth(std::string_view text);

}  // namespace offerdesk::common::terminal
