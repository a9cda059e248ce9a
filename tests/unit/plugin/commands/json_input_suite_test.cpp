// Every file of the public JSON test suite as the broker document file, loaded and checked
// in-process: the rule the end-to-end test checks through the executable, file by file.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "plugin/commands/json_input.h"
#include "support/json_test_suite.h"
#include "support/recording_ui.h"

namespace offerdesk::plugin::commands {
namespace {

using offerdesk::testing::FailureOf;
using offerdesk::testing::IsSuiteFileOutcome;
using offerdesk::testing::JsonTestSuiteFiles;
using offerdesk::testing::RecordingUI;

TEST(JsonInputSuiteTest, EveryFileIsRefusedOrStopsAtTheDocumentChecks) {
  const auto files = JsonTestSuiteFiles();
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    RecordingUI ui;
    const std::optional<std::string> failure = FailureOf(ui, [&] {
      const auto document = marshalJsonInCommand(file.string(), ui);
      checkBrokerDocument(document, ui);
    });
    EXPECT_TRUE(IsSuiteFileOutcome(file, failure));
  }
  EXPECT_GT(files.size(), 300u);
}

}  // namespace
}  // namespace offerdesk::plugin::commands
