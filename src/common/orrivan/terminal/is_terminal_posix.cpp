/*
 * Reports whether a file descriptor refers to a terminal, through POSIX isatty.
 */
#include <unistd.h>

#include "common/orrivan/terminal/is_terminal.h"

namespace offerdesk::common::terminal {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace offerdesk::common::terminal
