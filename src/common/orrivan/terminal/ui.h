#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/errors/failure.h"
#include "common/orrivan/terminal/echo.h"
#include "common/orrivan/terminal/table.h"
#include "common/orrivan/trace/sprintf.h"

namespace offerdesk::common::terminal {

// Raises the quiet failure: the message is on screen already, so the runner ends the process
// with status 1 and prints nothing more.
using errors::PanicQuietly;

namespace detail {
// A message with no values is a finished text and prints literally ("100%" stays "100%");
// with values it is a printf-style format.
template <class... Args>
std::string fill(std::string_view message, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::string(message);
  } else {
    return trace::Sprintf(message, args...);
  }
}
}  // namespace detail

// Prints the help of the named command on `out`. The command dispatcher installs it, so that
// the terminal layer does not depend on the plug-in.
using CommandHelpPrinter = std::function<void(const std::string& command_name, std::ostream& out)>;
void SetCommandHelpPrinter(CommandHelpPrinter printer);

// Everything a command shows the user goes through a UI: messages, "OK" and "FAILED", warnings,
// questions and tables. Commands get the process-wide StdUI().
//
// Each operation takes a message and optional values (see detail::fill). Implementations (and
// test fakes) override the protected hooks, which receive the finished text.
class UI {
 public:
  virtual ~UI() = default;

  // Asks a question on standard output and returns the answer without surrounding white space;
  // "" when the input ends before a line feed or cannot be read.
  template <class... Args>
  std::string Ask(std::string_view message, const Args&... args) {
    return AskMessage(detail::fill(message, args...));
  }
  // As Ask, with the echo of the typed answer switched off; "" when standard input is not a
  // terminal (nothing is asked then) or the echo cannot be switched off.
  template <class... Args>
  std::string AskForPassword(std::string_view message, const Args&... args) {
    return AskForPasswordMessage(detail::fill(message, args...));
  }
  // True exactly when the answer is "y" or "yes" in any case; end of input is a no.
  template <class... Args>
  bool Confirm(std::string_view message, const Args&... args) {
    return ConfirmMessage(detail::fill(message, args...));
  }
  // Prints "FAILED", "Incorrect Usage." and the command's help, then ends the process with
  // status 1 at once: nothing is unwound. Untranslated and not traced.
  [[noreturn]] void FailWithUsage(const std::string& command_name);
  // Prints "FAILED", the message and an empty line, traces both, and ends the command with the
  // quiet failure.
  template <class... Args>
  [[noreturn]] void Failed(std::string_view message, const Args&... args) {
    ReportFailure(detail::fill(message, args...));
    PanicQuietly();
  }
  // "OK" in the success colour.
  virtual void Ok() = 0;
  // The message in the prompt colour, then a line feed.
  template <class... Args>
  void Prompt(std::string_view message, const Args&... args) {
    PromptMessage(detail::fill(message, args...));
  }
  // The message, then a line feed.
  template <class... Args>
  void Say(std::string_view message, const Args&... args) {
    SayMessage(detail::fill(message, args...));
  }
  // A new table with these headings that prints to Writer().
  virtual std::unique_ptr<::offerdesk::common::terminal::Table> Table(std::vector<std::string> headings) = 0;
  // The message in the warning colour, then a line feed.
  template <class... Args>
  void Warn(std::string_view message, const Args&... args) {
    WarnMessage(detail::fill(message, args...));
  }
  // The stream messages are written to.
  virtual std::ostream& Writer() = 0;

 protected:
  virtual std::string AskMessage(const std::string& message) = 0;
  virtual std::string AskForPasswordMessage(const std::string& message) = 0;
  virtual bool ConfirmMessage(const std::string& message) = 0;
  // Prints the usage failure; FailWithUsage then ends the process. A fake that must not end
  // the test process throws from here.
  virtual void ReportIncorrectUsage(const std::string& command_name) = 0;
  // Prints and traces a failure; Failed then raises the quiet failure.
  virtual void ReportFailure(const std::string& message) = 0;
  virtual void PromptMessage(const std::string& message) = 0;
  virtual void SayMessage(const std::string& message) = 0;
  virtual void WarnMessage(const std::string& message) = 0;
};

// A terminal UI reading answers from `in` and writing to `out` (both borrowed). Standard output
// and standard error are wrapped for colour output. `echo` makes the echo switch used by
// AskForPassword; by default that of standard input.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, InputEchoFactory echo = {});

// The process-wide UI over standard input and standard output.
std::shared_ptr<UI> StdUI();
// Replaces the process-wide UI (a test's own, for example).
void SetStdUI(std::shared_ptr<UI> ui);

}  // namespace offerdesk::common::terminal
