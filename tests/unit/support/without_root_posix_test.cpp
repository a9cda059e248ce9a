#include "support/without_root.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::TestPartResult;

// The promise the permission tests rest on: in the body a closed file stays closed, and what
// was handed over is the body's own to change.
TEST(RunWithoutRootTest, PermissionBitsHoldInTheBody) {
  TempDir dir;
  WriteFile(dir / "closed", "secret");
  fs::permissions(dir / "closed", fs::perms::none);

  const bool ran = RunWithoutRoot({dir.path()}, [&] {
    EXPECT_FALSE(std::ifstream(dir / "closed").is_open());
    WriteFile(dir / "sub" / "new", "mine");
    EXPECT_EQ(ReadFile(dir / "sub" / "new"), "mine");
  });
  if (!ran) return;

  EXPECT_EQ(ReadFile(dir / "sub" / "new"), "mine") << "what the body wrote stays";
}

// What RunWithoutRoot reports in the calling test for a body.
std::vector<TestPartResult> Reported(const std::function<void()>& body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    RunWithoutRoot({}, body);
  }
  std::vector<TestPartResult> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i));
  return out;
}

// Whatever goes wrong in the body fails the calling test: a permission test whose body could
// fail unseen would pass whatever the code under test did.
TEST(RunWithoutRootTest, WhatHappensInTheBodyReachesTheTest) {
  struct Case {
    std::string name;
    std::function<void()> body;
    TestPartResult::Type type;
    std::string message;  // a part of the reported message
    bool forked_only;     // the body ends its process, which only a forked body may do
  };
  const std::vector<Case> cases = {
      {"failed expectation", [] { ADD_FAILURE() << "seen by the caller"; }, TestPartResult::kNonFatalFailure,
       "seen by the caller", false},
      {"failed assertion", [] { FAIL() << "fatal here"; }, TestPartResult::kFatalFailure, "fatal here",
       false},
      {"exception", [] { throw std::runtime_error("thrown here"); }, TestPartResult::kNonFatalFailure,
       "thrown here", false},
      {"skip", [] { GTEST_SKIP() << "not here"; }, TestPartResult::kSkip, "not here", false},
      {"exit", [] { ::_exit(0); }, TestPartResult::kNonFatalFailure, "without reporting", true},
      {"signal", [] { ::raise(SIGKILL); }, TestPartResult::kNonFatalFailure, "killed by signal 9", true},
  };
  // Where root cannot be given up, this skips the test: the cases have nothing to show there.
  if (!RunWithoutRoot({}, [] {})) return;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.forked_only && ::geteuid() != 0) continue;
    const auto reported = Reported(c.body);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].type(), c.type);
    EXPECT_NE(std::string(reported[0].message()).find(c.message), std::string::npos) << reported[0].message();
  }
}

}  // namespace
}  // namespace offerdesk::testing
