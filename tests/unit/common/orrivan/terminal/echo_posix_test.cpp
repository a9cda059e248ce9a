#include "common/orrivan/terminal/echo.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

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
  PseudoTerminal() { ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0; }
  ~PseudoTerminal() {
    if (ok_) {
      ::close(master_);
      ::close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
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
    int_type underflow() override {
      seen_ = t_.echoing();
      return pos_ < data_.size() ? traits_type::to_int_type(data_[pos_]) : traits_type::eof();
    }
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
  auto ui = NewUI(in, out, [&] { return NewInputEcho(pty.slave()); });
  ::testing::internal::CaptureStdout();
  const std::string answer = ui->AskForPassword("Password");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer, "pw");
  EXPECT_FALSE(echoing_while_asked);
  EXPECT_TRUE(pty.echoing());
  EXPECT_EQ(out.str(), "\n");
}

}  // namespace
}  // namespace offerdesk::common::terminal
