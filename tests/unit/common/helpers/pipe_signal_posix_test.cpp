#include "common/helpers/pipe_signal.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

// Runs `child` in a forked process with the broken-pipe signal at its default (ending the
// process), and returns its wait status and what it wrote to `report` before it ended.
template <class Child>
std::pair<int, std::string> InChild(Child child) {
  int report[2];
  if (::pipe(report) != 0) return {-1, "pipe"};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return {-1, "fork"};
  }
  if (pid == 0) {
    ::close(report[0]);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    child(report[1]);
    std::_Exit(0);
  }
  ::close(report[1]);
  std::string said;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {status, said};
}

// A write to a pipe nobody reads: "EPIPE" when it fails with that error and the process goes on.
void WriteToABrokenPipe(int report) {
  int fds[2];
  if (::pipe(fds) != 0) std::_Exit(2);
  ::close(fds[0]);
  if (::write(fds[1], "x", 1) == -1 && errno == EPIPE) {
    if (::write(report, "EPIPE ", 6) < 0) std::_Exit(3);
  }
}

TEST(PipeSignalHoldTest, ABrokenPipeEndsTheProcessOnlyOnceTheHoldGoes) {
  // Without a hold the write ends the process at once.
  auto [status, said] = InChild([](int report) { WriteToABrokenPipe(report); });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(said, "");

  // Held, the write fails and the process goes on until the hold goes.
  std::tie(status, said) = InChild([](int report) {
    {
      PipeSignalHold hold;
      WriteToABrokenPipe(report);
      if (::write(report, "held ", 5) < 0) std::_Exit(3);
    }
    if (::write(report, "after", 5) < 0) std::_Exit(3);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(said, "EPIPE held ");

  // With no broken pipe, the hold's end changes nothing; a signal held already stays held.
  std::tie(status, said) = InChild([](int report) {
    { PipeSignalHold hold; }
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    { PipeSignalHold hold; }
    WriteToABrokenPipe(report);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "EPIPE ");
}

}  // namespace
}  // namespace offerdesk::common::helpers
