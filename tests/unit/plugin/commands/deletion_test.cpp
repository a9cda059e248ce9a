/*
 * Checks ConfirmAndDelete through a table of cases run as parameterised tests: whether it asks,
 * whether it sends the delete request, what the UI records, and which message the command fails
 * with. AnsweringUI gives a fixed answer to the prompt and records it. The request is a lambda
 * that notes it was called and fails when the case gives an error.
 */
#include "plugin/commands/deletion.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/recording_ui.h"

namespace offerdesk::plugin::commands {
namespace {

using offerdesk::testing::FailureOf;
using offerdesk::testing::RecordingUI;

// A RecordingUI whose user gives one answer to the question.
class AnsweringUI : public RecordingUI {
 public:
  explicit AnsweringUI(bool yes) : yes_(yes) {}

 protected:
  // The "> " after the message marks in the recorded output where the question was put.
  bool ConfirmMessage(const std::string& message) override {
    output << message << "> ";
    return yes_;
  }

 private:
  bool yes_;
};

struct Case {
  std::string name;
  bool force;
  bool answer;                         // the user's answer, when asked
  std::optional<std::string> done;     // the done line
  std::optional<std::string> error;    // what the request fails with
  bool sent;                           // whether the request went out
  std::string output;                  // all the UI showed
  std::optional<std::string> failure;  // the message the command failed with
};

// Forcing skips the question; a declined question ends the output at the prompt and sends nothing;
// a failed request prints FAILED, the error and a blank line in place of OK and the done line, and
// its text becomes the command's failure.
const Case kCases[] = {
    {"ForcedAsksNothing", true, false, "Gone.", std::nullopt, true, "Deleting...\nOK\nGone.\n", std::nullopt},
    {"Confirmed", false, true, "Gone.", std::nullopt, true, "Sure? (yes/no) > Deleting...\nOK\nGone.\n",
     std::nullopt},
    {"DeclinedSendsNothingAndSaysNoMore", false, false, "Gone.", std::nullopt, false, "Sure? (yes/no) > ",
     std::nullopt},
    {"WithoutDoneLineEndsAtOk", true, false, std::nullopt, std::nullopt, true, "Deleting...\nOK\n",
     std::nullopt},
    {"FailedRequestEndsBeforeOk", false, true, "Gone.", "no such broker", true,
     "Sure? (yes/no) > Deleting...\nFAILED\nno such broker\n\n", "no such broker"},
};

class ConfirmAndDeleteTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConfirmAndDeleteTest, AsksDeletesAndReports) {
  const Case& c = GetParam();
  AnsweringUI ui(c.answer);
  // The "f" flag carries the case's force setting.
  const common::cli::Context cliContext("service-broker-delete", {"b"}, {{"f", c.force}});
  bool sent = false;
  const auto failure = FailureOf(ui, [&] {
    ConfirmAndDelete(cliContext, ui, {"Sure?", "Deleting...", c.done},
                     [&]() -> common::errors::Expected<void> {
                       sent = true;
                       if (c.error) return common::errors::Fail(*c.error);
                       return {};
                     });
  });
  EXPECT_EQ(sent, c.sent);
  EXPECT_EQ(ui.output.str(), c.output);
  EXPECT_EQ(failure, c.failure);
}

// Each case's name labels its test, so the names hold only letters.
INSTANTIATE_TEST_SUITE_P(Cases, ConfirmAndDeleteTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace offerdesk::plugin::commands
