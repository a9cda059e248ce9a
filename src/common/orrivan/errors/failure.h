#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace offerdesk::common::errors {

// The text of the quiet failure: the message has been printed already, so the runner ends the
// process with status 1 and prints nothing more.
inline constexpr std::string_view kQuietFailureText = "This shouldn't print anything";

// A failure raised with a value. It unwinds the command up to the plug-in's failure handler,
// which turns its text into an exit status (a whole number is the status itself; the quiet
// failure exits 1 silently; any other text is printed and exits 1). Nothing else catches it.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& text) : std::runtime_error(text) {}
  std::string_view Text() const { return what(); }
};

// Raises the quiet failure.
[[noreturn]] inline void PanicQuietly() { throw Failure(std::string(kQuietFailureText)); }

}  // namespace offerdesk::common::errors
