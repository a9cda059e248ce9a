// The broker document from standard input when that is a terminal: POSIX only (a pseudo-terminal
// put in place of the test's own standard input).
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "plugin/commands/json_input.h"
#include "support/recording_ui.h"

namespace offerdesk::plugin::commands {
namespace {

using offerdesk::testing::FailureOf;
using offerdesk::testing::RecordingUI;

// A pseudo-terminal standing in for standard input while it lives; the test's own comes back
// afterwards.
class TerminalOnStandardInput {
 public:
  TerminalOnStandardInput() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    saved_ = ::dup(STDIN_FILENO);
    ok_ = saved_ >= 0 && ::dup2(slave_, STDIN_FILENO) == STDIN_FILENO;
  }
  ~TerminalOnStandardInput() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDIN_FILENO);
      ::close(saved_);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  bool ok() const { return ok_; }
  // Types a line, as a user would.
  bool Type(const std::string& line) const {
    return ::write(master_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  // What is waiting to be read on the terminal, without waiting for more.
  std::string Waiting() const {
    std::string text;
    pollfd ready{slave_, POLLIN, 0};
    char buffer[256];
    while (::poll(&ready, 1, 0) == 1) {
      const ssize_t n = ::read(slave_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
  int saved_ = -1;
};

// A terminal would wait without a word and echo a pasted password: "-" refuses it before
// reading anything, even with a whole document typed ahead.
TEST(MarshalJsonInCommandPosixTest, RefusesATerminalOnStandardInputBeforeReading) {
  TerminalOnStandardInput terminal;
  if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal available";
  const std::string line = R"({"name":"a","auth_password":"s3cret"})"
                           "\n";
  ASSERT_TRUE(terminal.Type(line));

  RecordingUI ui;
  const std::optional<std::string> failure = FailureOf(ui, [&] { marshalJsonInCommand("-", ui); });
  EXPECT_EQ(failure,
            "Standard input is a terminal: pipe the document in, or give a file name (a file named '-' as "
            "./-).");
  EXPECT_EQ(terminal.Waiting(), line);
}

}  // namespace
}  // namespace offerdesk::plugin::commands
