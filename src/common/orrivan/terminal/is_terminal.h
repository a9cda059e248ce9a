#pragma once

namespace offerdesk::common::terminal {

// Whether the descriptor (1 for standard output) is an interactive terminal or console.
bool isTerminal(int fd);

}  // namespace offerdesk::common::terminal
