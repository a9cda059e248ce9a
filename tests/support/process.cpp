#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "common/helpers/unique_handle.h"

extern char** environ;

namespace offerdesk::testing {
namespace {

using common::helpers::UniqueFd;

// The two ends of a pipe, each closed when it goes.
struct Pipe {
  UniqueFd read, write;
  bool Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    read = UniqueFd(ends[0]);
    write = UniqueFd(ends[1]);
    return true;
  }
};

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& env,
                         const std::string& input, int timeout_seconds) {
  ProcessResult result;
  // Close-on-exec: a child started by another thread at the same time must not inherit these ends
  // (it would hold our output open until it exits). dup2 clears the flag on 0, 1 and 2, and the
  // child's copies of the ends themselves close at exec.
  Pipe in, out, err;
  if (!in.Open() || !out.Open() || !err.Open()) return result;

  // Build the child's environment before forking.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : env) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in.read.Get(), 0);
    dup2(out.write.Get(), 1);
    dup2(err.write.Get(), 2);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The child's ends are the child's now.
  in.read.Close();
  out.write.Close();
  err.write.Close();
  if (pid < 0) return result;

  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  if (input.empty()) in.write.Close();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char buffer[65536];
  while (out.read || err.read) {
    std::vector<pollfd> fds;
    if (out.read) fds.push_back({out.read.Get(), POLLIN, 0});
    if (err.read) fds.push_back({err.read.Get(), POLLIN, 0});
    if (in.write) fds.push_back({in.write.Get(), POLLOUT, 0});
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) continue;
    for (const auto& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in.write.Get()) {
        const ssize_t n = write(p.fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (n <= 0 || written == input.size()) in.write.Close();
        continue;
      }
      const bool is_out = p.fd == out.read.Get();
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        (is_out ? out.read : err.read).Close();
        continue;
      }
      (is_out ? result.out : result.err).append(buffer, static_cast<size_t>(n));
    }
  }
  // Our ends close here, before the wait: a child still writing sees its readers gone.
  in.write.Close();
  out.read.Close();
  err.read.Close();
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

}  // namespace offerdesk::testing
