/*
 * Tests the input echo switch on a pseudo-terminal and on a pipe. It also checks that the UI's
 * password question turns echo off while it reads and back on afterwards. PseudoTerminal supplies
 * a real terminal whose echo flag the tests read from the slave side. A recording stream buffer
 * notes the echo state at each read, and a forked child asking the question on its own controlling
 * terminal shows that a signal ends it with echo restored and the signal as its exit cause.
 */
#include "common/orrivan/terminal/echo.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "common/orrivan/terminal/ui.h"

namespace offerdesk::common::terminal {
namespace {

// A pseudo-terminal pair, so that the real echo switch has a terminal to work on.
class PseudoTerminal {
 public:
  // If openpty fails, ok_ stays false and the tests using it skip.
  PseudoTerminal() { ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0; }
  ~PseudoTerminal() {
    if (ok_) {
      ::close(master_);
      ::close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  // If tcgetattr fails, t stays zeroed and this reports false.
  bool echoing() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return (t.c_lflag & ECHO) != 0;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
};

TEST(InputEchoTest, SwitchesATerminalsEchoOffAndBack) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_TRUE(pty.echoing());
  auto echo = NewInputEcho(pty.slave());
  ASSERT_TRUE(echo->Save());
  ASSERT_TRUE(echo->DisableEcho().has_value());
  EXPECT_FALSE(pty.echoing());
  echo->Restore();
  EXPECT_TRUE(pty.echoing());
}

TEST(InputEchoTest, APipeIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto echo = NewInputEcho(fds[0]);
  EXPECT_FALSE(echo->Save());
  EXPECT_FALSE(echo->DisableEcho().has_value());
  echo->Restore();  // harmless without a saved mode
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(InputEchoTest, PasswordQuestionLeavesTheTerminalEchoing) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal available";
  bool echoing_while_asked = true;
  // An unbuffered input that notes the terminal's state whenever the UI reads from it.
  struct Probe : std::streambuf {
    Probe(const PseudoTerminal& t, bool& seen) : t_(t), seen_(seen) {}
    // No get area is ever set, so every character the UI reads passes through here. seen_
    // therefore holds the echo state at the last read, the one that returns end of input after
    // "pw\n".
    int_type underflow() override {
      seen_ = t_.echoing();
      return pos_ < data_.size() ? traits_type::to_int_type(data_[pos_]) : traits_type::eof();
    }
    // Advances only past real characters, so repeated reads at the end keep returning end of
    // input.
    int_type uflow() override {
      const int_type c = underflow();
      if (!traits_type::eq_int_type(c, traits_type::eof())) ++pos_;
      return c;
    }
    const PseudoTerminal& t_;
    bool& seen_;
    std::string data_ = "pw\n";
    std::size_t pos_ = 0;
  } buffer(pty, echoing_while_asked);
  std::istream in(&buffer);
  std::ostringstream out;
  // The factory points the UI's echo switch at the pty slave rather than the process's own
  // standard input.
  auto ui = NewUI(in, out, [&] { return NewInputEcho(pty.slave()); });
  ::testing::internal::CaptureStdout();
  const std::string answer = ui->AskForPassword("Password");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer, "pw");
  // False means echo was still off at the final read of the answer.
  EXPECT_FALSE(echoing_while_asked);
  EXPECT_TRUE(pty.echoing());
  // The UI's output stream receives only a line end.
  EXPECT_EQ(out.str(), "\n");
}

// Reads what the terminal shows until `text` appears; false when it does not within a minute
// (a guard against hanging, not a measure of speed).
bool WaitForOutput(int master, const std::string& text) {
  std::string shown;
  // Output is gathered across reads because the prompt may arrive split over several of them.
  while (shown.find(text) == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 60'000) <= 0) return false;
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    // A read of zero or an error, such as after the child closed its side, ends the wait as a
    // failure.
    if (n <= 0) return false;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

TEST(InputEchoTest, SignalDuringPasswordQuestionGivesTheTerminalBackAndEndsAsTheSignal) {
  struct Case {
    std::string name;
    int signal;
    char typed;  // the key that raises it at the terminal, or 0 when it comes from outside
  };
  const Case cases[] = {
      {"Ctrl-C", SIGINT, '\x03'},
      {"Ctrl-\\", SIGQUIT, '\x1c'},
      {"SIGTERM", SIGTERM, 0},
      {"SIGHUP", SIGHUP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal available";
    ASSERT_TRUE(pty.echoing());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A program asking for a password on its terminal, as a user runs it.
      ::setsid();
      ::ioctl(pty.slave(), TIOCSCTTY, 0);
      ::dup2(pty.slave(), 0);
      ::dup2(pty.slave(), 1);
      // A core size limit of zero keeps SIGQUIT from writing a core file.
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      auto ui = NewUI(std::cin, std::cout);
      ui->AskForPassword("Password");
      // _Exit leaves the child without running the test framework's exit handlers. It is reached
      // only if the question returns.
      std::_Exit(0);
    }

    // The child is killed and reaped before moving on, so no process is left behind.
    if (!WaitForOutput(pty.master(), "Password")) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ADD_FAILURE() << "the question never showed";
      continue;
    }
    EXPECT_FALSE(pty.echoing()) << "the question waits with echo off";
    if (c.typed != 0) {
      ASSERT_EQ(::write(pty.master(), &c.typed, 1), 1);
    } else {
      ::kill(child, c.signal);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    // The child must end killed by the same signal, not by a normal exit, after handing the
    // terminal back.
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_TRUE(pty.echoing());
  }
}

}  // namespace
}  // namespace offerdesk::common::terminal
