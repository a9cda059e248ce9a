#include <io.h>
#include <windows.h>

#include "common/orrivan/terminal/is_terminal.h"

namespace offerdesk::common::terminal {

// _isatty is also true for the NUL device; only a real console has a console mode.
bool isTerminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace offerdesk::common::terminal
