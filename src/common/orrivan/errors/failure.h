#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace offerdesk::common::errors {

// The text of the quiet failure: the message has been printed already, so the runner ends the
// process with status 1 and prints nothing more.
inline constexpr std::string_view kQuietFailureText = "This shouldn't print anything";

// A failure raised with a value. It unwinds the command up to the plug-in's failure handler,
// which ends the process with its exit status, printing its text first when it is a message.
// Nothing else catches it. Its text form (what(), Text()) is the value as the handler would
// spell it: the message, the quiet failure's text, or the exit status as a decimal number.
class Failure : public std::runtime_error {
 public:
  // A message failure: the handler prints the text and a newline, and exits 1.
  explicit Failure(const std::string& message) : Failure(message, 1, true) {}

  // Exits with `status`, printing nothing.
  static Failure Exit(int status) { return Failure(std::to_string(status), status, false); }

  // The quiet failure: exits 1, printing nothing (the message has been printed already).
  static Failure Quiet() { return Failure(std::string(kQuietFailureText), 1, false); }

  // A failure raised with a value this program did not make, read from its text form: a whole
  // decimal number (optional sign, fits 32 bits) is the exit status, the quiet failure's text is
  // the quiet failure, and any other text is a message.
  static Failure FromText(std::string_view text);

  std::string_view Text() const { return what(); }
  int ExitStatus() const { return exit_status_; }
  // True when the handler prints Text() before it exits.
  bool PrintsText() const { return prints_text_; }

 private:
  Failure(const std::string& text, int exit_status, bool prints_text)
      : std::runtime_error(text), exit_status_(exit_status), prints_text_(prints_text) {}

  int exit_status_;
  bool prints_text_;
};

// Raises the quiet failure.
[[noreturn]] inline void PanicQuietly() { throw Failure::Quiet(); }

}  // namespace offerdesk::common::errors
