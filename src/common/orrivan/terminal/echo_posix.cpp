#include <termios.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>

#include "common/orrivan/terminal/echo.h"

namespace offerdesk::common::terminal {

namespace {

// The signals that end a process from the keyboard (Ctrl-C, Ctrl-\) or from outside (kill, a
// closed terminal window).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a handler needs to give the terminal back. Written only while no handler is installed;
// the handler reads it and does nothing but async-signal-safe calls.
int g_fd = -1;
termios g_saved{};
struct sigaction g_previous[std::size(kEndingSignals)];
bool g_replaced[std::size(kEndingSignals)];

extern "C" void GiveTerminalBack(int signal) {
  const int saved_errno = errno;
  ::tcsetattr(g_fd, TCSANOW, &g_saved);
  // Let the signal do what it did before: by default end the process, with the signal as its
  // status. It is blocked while this handler runs, so it arrives again on return.
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
  }
  ::raise(signal);
  errno = saved_errno;
}

// While echo is off, an ending signal turns it back on first. Signals the process ignores
// (nohup) stay ignored.
void GuardEndingSignals(int fd, const termios& saved) {
  g_fd = fd;
  g_saved = saved;
  struct sigaction action {};
  action.sa_handler = GiveTerminalBack;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    g_replaced[i] = false;
    if (::sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0) continue;
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    g_replaced[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void ReleaseEndingSignals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (g_replaced[i]) ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_replaced[i] = false;
  }
}

class TermiosEcho : public InputEcho {
 public:
  explicit TermiosEcho(int fd) : fd_(fd) {}
  ~TermiosEcho() override {
    if (guarded_) ReleaseEndingSignals();
  }

  bool Save() override {
    saved_valid_ = ::tcgetattr(fd_, &saved_) == 0;
    return saved_valid_;
  }

  errors::Expected<void> DisableEcho() override {
    if (!saved_valid_) return errors::Fail("the input mode was not saved");
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Guarded before echo goes off, so that no moment is left without it.
    if (!guarded_) GuardEndingSignals(fd_, saved_);
    guarded_ = true;
    if (::tcsetattr(fd_, TCSANOW, &quiet) != 0) {
      const int error = errno;
      ReleaseEndingSignals();
      guarded_ = false;
      return errors::Fail(std::generic_category().message(error));
    }
    return {};
  }

  void Restore() override {
    if (saved_valid_) ::tcsetattr(fd_, TCSANOW, &saved_);
    if (guarded_) ReleaseEndingSignals();
    guarded_ = false;
  }

 private:
  int fd_;
  termios saved_{};
  bool saved_valid_ = false;
  bool guarded_ = false;
};

}  // namespace

std::unique_ptr<InputEcho> NewInputEcho(int fd) { return std::make_unique<TermiosEcho>(fd); }

// A terminal in canonical mode returns a line cut short by Ctrl-D as it is, the cursor after it.
bool EchoedInputEndsLine(int) { return false; }

}  // namespace offerdesk::common::terminal
