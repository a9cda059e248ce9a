#pragma once

#include <functional>
#include <memory>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::terminal {

// Switches the echo of typed characters off and back on for one input, so that a password is
// not shown while it is typed.
class InputEcho {
 public:
  virtual ~InputEcho() = default;
  // Remembers the input's current mode; false when the input is not a terminal or console.
  virtual bool Save() = 0;
  // Sets the saved mode with echo off. Until Restore, a signal or console event that ends the
  // process (SIGINT and SIGQUIT from the keyboard, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break or a closed
  // console window on Windows) first sets the saved mode again, then ends the process as it
  // would have.
  virtual errors::Expected<void> DisableEcho() = 0;
  // Sets the saved mode again.
  virtual void Restore() = 0;
};

// The echo switch of descriptor `fd` (0 for standard input): termios on POSIX, the console
// mode's echo-input flag on Windows.
std::unique_ptr<InputEcho> NewInputEcho(int fd);

// Whether every read of descriptor `fd` that returns has already moved the cursor to a new line:
// a Windows console in line-input mode with echo on hands input over only once Enter is pressed,
// and shows that Enter, also when the line was Ctrl-Z, the end of input. Anything else may end
// where the cursor stands: a POSIX terminal at Ctrl-D; a pipe or a file shows nothing at all.
bool EchoedInputEndsLine(int fd);

// Makes the echo switch a password question uses; tests hand in their own.
using InputEchoFactory = std::function<std::unique_ptr<InputEcho>()>;

}  // namespace offerdesk::common::terminal
