#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/orrivan/errors/failure.h"
#include "common/orrivan/terminal/echo.h"
#include "common/orrivan/terminal/table.h"

namespace offerdesk::common::terminal {

// Raises the quiet failure: the message is on screen already, so the runner ends the process
// with status 1 and prints nothing more.
using errors::PanicQuietly;

// Prints the help of the named command on `out`. The program installs it once at start-up, so
// that the terminal layer does not depend on the plug-in.
using CommandHelpPrinter = std::function<void(const std::string& command_name, std::ostream& out)>;
void SetCommandHelpPrinter(CommandHelpPrinter printer);

// Everything a command shows the user goes through a UI: messages, "OK" and "FAILED", warnings,
// questions and tables. Commands get the process-wide StdUI().
//
// Each operation takes either a finished text, shown as it is ("100%" and "{x}" stay), or an fmt
// format with at least one value, checked when it is compiled. Implementations (and test fakes)
// override the protected hooks, which receive the finished text.
class UI {
 public:
  virtual ~UI() = default;

  // Asks a question on standard output and returns the answer without surrounding white space;
  // "" when the input ends before a line feed or cannot be read, and then a line feed ends the
  // question's line (unless a console has shown the Enter that ended its read).
  std::string Ask(std::string_view message) { return AskMessage(std::string(message)); }
  template <class Arg, class... Args>
  std::string Ask(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    return AskMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // As Ask, with the echo of the typed answer switched off; "" when standard input is not a
  // terminal (nothing is asked then) or the echo cannot be switched off.
  std::string AskForPassword(std::string_view message) { return AskForPasswordMessage(std::string(message)); }
  template <class Arg, class... Args>
  std::string AskForPassword(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    return AskForPasswordMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // True exactly when the answer is "y" or "yes" in any case; end of input is a no.
  bool Confirm(std::string_view message) { return ConfirmMessage(std::string(message)); }
  template <class Arg, class... Args>
  bool Confirm(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    return ConfirmMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // Prints "FAILED", "Incorrect Usage." and the command's help, then ends the command with the
  // quiet failure (the runner exits with status 1). Untranslated and not traced.
  [[noreturn]] void FailWithUsage(const std::string& command_name);
  // Prints "FAILED", the message and an empty line, traces both, and ends the command with the
  // quiet failure.
  [[noreturn]] void Failed(std::string_view message) {
    ReportFailure(std::string(message));
    PanicQuietly();
  }
  template <class Arg, class... Args>
  [[noreturn]] void Failed(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    ReportFailure(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
    PanicQuietly();
  }
  // "OK" in the success colour.
  virtual void Ok() = 0;
  // The message in the prompt colour, then a line feed.
  void Prompt(std::string_view message) { PromptMessage(std::string(message)); }
  template <class Arg, class... Args>
  void Prompt(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    PromptMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // The message, then a line feed.
  void Say(std::string_view message) { SayMessage(std::string(message)); }
  template <class Arg, class... Args>
  void Say(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    SayMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // A new table with these headings that prints to Writer().
  virtual std::unique_ptr<::offerdesk::common::terminal::Table> Table(std::vector<std::string> headings) = 0;
  // The message in the warning colour, then a line feed.
  void Warn(std::string_view message) { WarnMessage(std::string(message)); }
  template <class Arg, class... Args>
  void Warn(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
    WarnMessage(fmt::format(format, std::forward<Arg>(arg), std::forward<Args>(args)...));
  }
  // The stream messages are written to.
  virtual std::ostream& Writer() = 0;

 protected:
  virtual std::string AskMessage(const std::string& message) = 0;
  virtual std::string AskForPasswordMessage(const std::string& message) = 0;
  virtual bool ConfirmMessage(const std::string& message) = 0;
  // Prints the usage failure; FailWithUsage then raises the quiet failure.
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

// The process-wide UI over standard input and standard output. The slot owns it; a command
// borrows it for its run.
UI& StdUI();
// Replaces the process-wide UI (a test's own, for example) and hands back the one it replaces,
// so that it can be put back.
std::unique_ptr<UI> SetStdUI(std::unique_ptr<UI> ui);

}  // namespace offerdesk::common::terminal
