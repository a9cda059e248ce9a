#pragma once

#include <deque>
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
// questions take their answers from `answers`, end of input once they run out.
class RecordingUI : public common::terminal::UI {
 public:
  std::ostringstream output;
  std::optional<std::string> failure;
  std::optional<std::string> usage_failure;  // the command name given to FailWithUsage
  std::deque<std::string> answers;

  void Ok() override { output << "OK\n"; }
  std::unique_ptr<common::terminal::Table> Table(std::vector<std::string> headings) override {
    return common::terminal::NewPrintableTable(output, std::move(headings));
  }
  std::ostream& Writer() override { return output; }

 protected:
  std::string AskMessage(const std::string& message) override {
    output << message << "> ";
    if (answers.empty()) return "";
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
  std::string AskForPasswordMessage(const std::string& message) override { return AskMessage(message); }
  bool ConfirmMessage(const std::string& message) override {
    const std::string answer = AskMessage(message);
    return answer == "y" || answer == "yes";
  }
  void ReportIncorrectUsage(const std::string& command_name) override {
    usage_failure = command_name;
    output << "FAILED\nIncorrect Usage.\n\n";
  }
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
