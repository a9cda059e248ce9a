#pragma once

#include <ostream>

namespace offerdesk::common::terminal {

// Prepares the output behind descriptor `fd` (1 or 2) so that the colour sequences written to
// `stream` show as colours, and returns the stream to write to. Terminals that interpret ANSI
// sequences need nothing; Windows consoles are switched to virtual-terminal processing.
std::ostream& ColorableOutput(std::ostream& stream, int fd);

}  // namespace offerdesk::common::terminal
