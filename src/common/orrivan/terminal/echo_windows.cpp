#include <io.h>
#include <windows.h>

#include <system_error>

#include "common/orrivan/terminal/echo.h"

namespace offerdesk::common::terminal {

namespace {

// Reports success when SetConsoleMode returns non-zero, otherwise the system error.
errors::Expected<void> setConsoleMode(HANDLE handle, DWORD mode) {
  if (::SetConsoleMode(handle, mode) != 0) return {};
  return errors::Fail(std::system_category().message(static_cast<int>(::GetLastError())));
}

// What the console control handler needs to give the console back; written only while the
// handler is not registered.
HANDLE g_handle = INVALID_HANDLE_VALUE;
DWORD g_saved = 0;

// Runs on a thread of its own when Ctrl-C, Ctrl-Break, closing the window, logging off or
// shutting down would end the process: the echo comes back first, then FALSE passes the event
// on to the next handler, by default the one that ends the process.
BOOL WINAPI GiveConsoleBack(DWORD) {
  ::SetConsoleMode(g_handle, g_saved);
  return FALSE;
}

class ConsoleEcho : public InputEcho {
 public:
  explicit ConsoleEcho(int fd) : handle_(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) {}
  ~ConsoleEcho() override {
    if (guarded_) ::SetConsoleCtrlHandler(GiveConsoleBack, FALSE);
  }

  bool Save() override {
    saved_valid_ = handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &saved_) != 0;
    return saved_valid_;
  }

  errors::Expected<void> DisableEcho() override {
    if (!saved_valid_) return errors::Fail("the console mode was not saved");
    // Registered before echo goes off, so that no moment is left without it.
    if (!guarded_) {
      g_handle = handle_;
      g_saved = saved_;
      guarded_ = ::SetConsoleCtrlHandler(GiveConsoleBack, TRUE) != 0;
    }
    auto disabled = setConsoleMode(handle_, saved_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    if (!disabled && guarded_) {
      ::SetConsoleCtrlHandler(GiveConsoleBack, FALSE);
      guarded_ = false;
    }
    return disabled;
  }

  void Restore() override {
    if (saved_valid_) (void)setConsoleMode(handle_, saved_);
    if (guarded_) ::SetConsoleCtrlHandler(GiveConsoleBack, FALSE);
    guarded_ = false;
  }

 private:
  HANDLE handle_;
  DWORD saved_ = 0;
  bool saved_valid_ = false;
  bool guarded_ = false;
};

}  // namespace

std::unique_ptr<InputEcho> NewInputEcho(int fd) { return std::make_unique<ConsoleEcho>(fd); }

bool EchoedInputEndsLine(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) return false;
  const DWORD line_and_echo = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  return (mode & line_and_echo) == line_and_echo;
}

}  // namespace offerdesk::common::terminal
