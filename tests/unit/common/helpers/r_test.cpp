/*
 * Tests R, which puts the invocation name in place of every ${COMMAND_NAME} in a text, together
 * with SetInvocationName and InvocationName.
 */
#include "common/helpers/r.h"

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

// The invocation name outlives a single test, so SetUp saves it and TearDown restores it, keeping
// each case's name from reaching other tests.
class RTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = InvocationName(); }
  void TearDown() override { SetInvocationName(saved_); }
  std::string saved_;
};

TEST_F(RTest, ReplacesEveryCommandNameWithTheInvocationNameAsPassed) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  // Only the exact braced, upper-case placeholder is replaced. A name that itself holds the
  // placeholder is inserted once without being expanded again, and an empty name leaves only the
  // surrounding text.
  const Case cases[] = {
      {"orrivan", "${COMMAND_NAME} login", "orrivan login"},
      {"/usr/local/bin/orrivan", "Use '${COMMAND_NAME} login' or '${COMMAND_NAME} api'",
       "Use '/usr/local/bin/orrivan login' or '/usr/local/bin/orrivan api'"},
      {"C:\\Program Files\\Orrivan\\orrivan.exe", "${COMMAND_NAME}",
       "C:\\Program Files\\Orrivan\\orrivan.exe"},
      {"orrivan", "no placeholder here", "no placeholder here"},
      {"orrivan", "${COMMAND_NAME}${COMMAND_NAME}", "orrivanorrivan"},
      {"orrivan", "$COMMAND_NAME {COMMAND_NAME} ${command_name}",
       "$COMMAND_NAME {COMMAND_NAME} ${command_name}"},
      // A name that itself holds the placeholder is inserted once, not expanded again.
      {"${COMMAND_NAME}", "${COMMAND_NAME} help", "${COMMAND_NAME} help"},
      {"", "${COMMAND_NAME} login", " login"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetInvocationName(c.name);
    EXPECT_EQ(InvocationName(), c.name);
    EXPECT_EQ(R(c.text), c.expected);
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
