#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/orrivan/errors/failure.h"
#include "common/orrivan/terminal/table.h"
#include "common/orrivan/terminal/ui.h"

namespace offerdesk::testing {

// A UI for unit tests of code that talks to the user: everything it would show goes, as the
// terminal would print it without colours, into `output`; a failure's message is kept in
// `failure` (Failed and FailWithUsage still end the code under test with the quiet failure);
// a question is shown and meets the end of input (no answer, so no confirmation).
class RecordingUI : public common::terminal::UI {
 public:
  std::ostringstream output;
  std::optional<std::string> failure;

  void Ok() override { output << "OK\n"; }
  std::unique_ptr<common::terminal::Table> Table(std::vector<std::string> headings) override {
    return common::terminal::NewPrintableTable(output, std::move(headings));
  }
  std::ostream& Writer() override { return output; }

 protected:
  std::string AskMessage(const std::string& message) override {
    output << message << "> ";
    return "";
  }
  std::string AskForPasswordMessage(const std::string& message) override { return AskMessage(message); }
  bool ConfirmMessage(const std::string& message) override {
    AskMessage(message);
    return false;
  }
  void ReportIncorrectUsage(const std::string&) override { output << "FAILED\nIncorrect Usage.\n\n"; }
  void ReportFailure(const std::string& message) override {
    failure = message;
    output << "FAILED\n" << message << "\n\n";
  }
  void PromptMessage(const std::string& message) override { output << message << "\n"; }
  void SayMessage(const std::string& message) override { output << message << "\n"; }
  void WarnMessage(const std::string& message) override { output << message << "\n"; }
};

// Runs `body` and returns the failure message it ended with through `ui`, or none when it
// returned normally. Any other exception goes on to the test.
template <class Body>
std::optional<std::string> FailureOf(RecordingUI& ui, Body&& body) {
  ui.failure.reset();
  try {
    body();
  } catch (const common::errors::Failure&) {
    if (!ui.failure) throw;
  }
  return ui.failure;
}

}  // namespace offerdesk::testing
