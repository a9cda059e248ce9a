#include <io.h>
#include <windows.h>

#include "common/orrivan/terminal/color_writer.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace offerdesk::common::terminal {

// Windows 10 and later consoles translate the sequences once virtual-terminal processing is on.
// Redirected output (no console mode) is left as it is: the bytes go to the file unchanged.
std::ostream& ColorableOutput(std::ostream& stream, int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 &&
      (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  return stream;
}

}  // namespace offerdesk::common::terminal
