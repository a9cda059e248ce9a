#include "support/without_root.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace offerdesk::testing {

namespace {

namespace fs = std::filesystem;

// "nobody" and "nogroup" on Debian; a fixed number, so the child needs no user database.
constexpr uid_t kUnprivilegedId = 65534;

// The child's report starts with one of these; a child that ends without reporting (a crash,
// an exit from inside the body) leaves none, whatever its exit status.
constexpr std::string_view kRan = "ran";             // followed by the body's results
constexpr std::string_view kRootKept = "root kept";  // followed by the reason

std::string ErrnoText(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// The report crosses the pipe as fields "<length>:<bytes>": what happened, then four per
// assertion result (type, file or "" when none, line, message) or the reason root was kept.
void AppendField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

bool TakeField(std::string_view& in, std::string& field) {
  const size_t colon = in.find(':');
  if (colon == std::string_view::npos) return false;
  size_t size = 0;
  const auto [end, ec] = std::from_chars(in.data(), in.data() + colon, size);
  if (ec != std::errc() || end != in.data() + colon || size > in.size() - colon - 1) return false;
  field.assign(in.substr(colon + 1, size));
  in.remove_prefix(colon + 1 + size);
  return true;
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

std::string ReadAll(int fd) {
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return data;
    data.append(buffer, static_cast<size_t>(n));
  }
}

// In the child, while still root: gives `paths` to the unprivileged user and becomes it.
// Returns why not, or "" when done.
std::string BecomeUnprivileged(const std::vector<fs::path>& paths) {
  for (const auto& root : paths) {
    if (::lchown(root.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
      return ErrnoText("chown " + root.string());
    }
    if (!fs::is_directory(fs::symlink_status(root))) continue;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (::lchown(it->path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
        return ErrnoText("chown " + it->path().string());
      }
    }
    if (ec) return "list " + root.string() + ": " + ec.message();
  }
  // Groups first: once the user id has changed, they can no longer be changed.
  if (::setgroups(0, nullptr) != 0) return ErrnoText("setgroups");
  if (::setgid(kUnprivilegedId) != 0) return ErrnoText("setgid");
  if (::setuid(kUnprivilegedId) != 0) return ErrnoText("setuid");
  if (::setuid(0) == 0) return "root could be taken back after setuid";
  return "";
}

// An exception out of the body is one of its failures, wherever it runs.
void RunCatching(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the body threw: " << e.what();
  } catch (...) {
    ADD_FAILURE() << "the body threw something other than an exception";
  }
}

// In the child, as the unprivileged user: runs the body and returns its assertion results.
std::string RunCollectingResults(const std::vector<fs::path>& paths, const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    // Both: a reporter the caller set for its own thread (to test a test) comes before the one
    // for all threads.
    ::testing::ScopedFakeTestPartResultReporter all_threads(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    ::testing::ScopedFakeTestPartResultReporter this_thread(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    bool reachable = true;
    for (const auto& path : paths) {
      if (::access(path.c_str(), F_OK) != 0) {
        ADD_FAILURE() << ErrnoText("uid " + std::to_string(kUnprivilegedId) + " cannot reach " +
                                   path.string())
                      << " (the directories above it must let others through; is TMPDIR private?)";
        reachable = false;
      }
    }
    if (reachable) RunCatching(body);
  }
  std::string out;
  AppendField(out, kRan);
  for (int i = 0; i < results.size(); ++i) {
    const auto& r = results.GetTestPartResult(i);
    AppendField(out, std::to_string(static_cast<int>(r.type())));
    AppendField(out, r.file_name() != nullptr ? r.file_name() : "");
    AppendField(out, std::to_string(r.line_number()));
    AppendField(out, r.message());
  }
  return out;
}

// GTEST_SKIP returns from the function it is in; this one has nothing to return.
void SkipTest(const std::string& why) { GTEST_SKIP() << why; }

// In the parent: reports the child's assertion results in the running test.
void ReportResults(std::string_view data) {
  std::string type, file, line, message;
  std::optional<std::string> skipped;
  while (!data.empty()) {
    if (!TakeField(data, type) || !TakeField(data, file) || !TakeField(data, line) ||
        !TakeField(data, message)) {
      ADD_FAILURE() << "the unprivileged run's results cannot be read";
      return;
    }
    const char* at = file.empty() ? nullptr : file.c_str();
    const int line_number = std::atoi(line.c_str());
    switch (static_cast<::testing::TestPartResult::Type>(std::atoi(type.c_str()))) {
      case ::testing::TestPartResult::kSuccess:
        break;
      case ::testing::TestPartResult::kSkip:
        skipped = message;
        break;
      case ::testing::TestPartResult::kFatalFailure:
        // Reported as fatal, as the body saw it, without returning: the results after it count.
        ::testing::internal::AssertHelper(::testing::TestPartResult::kFatalFailure, at, line_number, "") =
            ::testing::Message() << message;
        break;
      default:
        ADD_FAILURE_AT(at, line_number) << message;
    }
  }
  if (skipped) GTEST_SKIP() << *skipped;
}

}  // namespace

bool RunWithoutRoot(const std::vector<fs::path>& paths, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    RunCatching(body);
    return true;
  }
  for (const auto& path : paths) {
    if (!fs::exists(fs::symlink_status(path))) {
      ADD_FAILURE() << "cannot hand over " << path << ": it does not exist";
      return false;
    }
  }

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << ErrnoText("pipe");
    return false;
  }
  // Whatever waits in the buffers would otherwise be written twice, once by each process.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << ErrnoText("fork");
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string report;
    if (const std::string why = BecomeUnprivileged(paths); !why.empty()) {
      AppendField(report, kRootKept);
      AppendField(report, why);
    } else {
      report = RunCollectingResults(paths, body);
    }
    WriteAll(pipe_fds[1], report);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _exit: the rest of this process (the test run, its exit handlers) belongs to the parent.
    ::_exit(0);
  }

  ::close(pipe_fds[1]);
  const std::string report = ReadAll(pipe_fds[0]);
  ::close(pipe_fds[0]);
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << ErrnoText("waitpid");
      return false;
    }
  }
  if (WIFSIGNALED(wait_status)) {
    ADD_FAILURE() << "the unprivileged run was killed by signal " << WTERMSIG(wait_status) << " ("
                  << ::strsignal(WTERMSIG(wait_status)) << ")";
    return false;
  }
  std::string_view rest = report;
  std::string outcome, why;
  if (WEXITSTATUS(wait_status) != 0 || !TakeField(rest, outcome)) {
    ADD_FAILURE() << "the unprivileged run ended with status " << WEXITSTATUS(wait_status)
                  << " without reporting (see its output)";
    return false;
  }
  if (outcome == kRootKept && TakeField(rest, why)) {
    SkipTest("permission bits do not stop root, and root cannot become uid " +
             std::to_string(kUnprivilegedId) + " here: " + why);
    return false;
  }
  if (outcome != kRan) {
    ADD_FAILURE() << "the unprivileged run's report cannot be read";
    return false;
  }
  ReportResults(rest);
  return true;
}

}  // namespace offerdesk::testing
