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

class ConsoleEcho : public InputEcho {
 public:
  explicit ConsoleEcho(int fd) : handle_(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) {}

  bool Save() override {
    saved_valid_ = handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &saved_) != 0;
    return saved_valid_;
  }

  errors::Expected<void> DisableEcho() override {
    if (!saved_valid_) return errors::Fail("the console mode was not saved");
    return setConsoleMode(handle_, saved_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  }

  void Restore() override {
    if (saved_valid_) (void)setConsoleMode(handle_, saved_);
  }

 private:
  HANDLE handle_;
  DWORD saved_ = 0;
  bool saved_valid_ = false;
};

}  // namespace

std::unique_ptr<InputEcho> NewInputEcho(int fd) { return std::make_unique<ConsoleEcho>(fd); }

}  // namespace offerdesk::common::terminal
