#include <termios.h>

#include <cerrno>
#include <system_error>

#include "common/orrivan/terminal/echo.h"

namespace offerdesk::common::terminal {

namespace {

class TermiosEcho : public InputEcho {
 public:
  explicit TermiosEcho(int fd) : fd_(fd) {}

  bool Save() override {
    saved_valid_ = ::tcgetattr(fd_, &saved_) == 0;
    return saved_valid_;
  }

  errors::Expected<void> DisableEcho() override {
    if (!saved_valid_) return errors::Fail("the input mode was not saved");
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    if (::tcsetattr(fd_, TCSANOW, &quiet) != 0) {
      return errors::Fail(std::generic_category().message(errno));
    }
    return {};
  }

  void Restore() override {
    if (saved_valid_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }

 private:
  int fd_;
  termios saved_{};
  bool saved_valid_ = false;
};

}  // namespace

std::unique_ptr<InputEcho> NewInputEcho(int fd) { return std::make_unique<TermiosEcho>(fd); }

}  // namespace offerdesk::common::terminal
