/*
 * Builds the full dependency set with NewDependency against a temporary home named by ORRIVAN_HOME
 * and CF_HOME, checking how the trace setting is chosen and how a bad configuration ends the run.
 */
#include "common/orrivan/dependency/dependency.h"

#include <gtest/gtest.h>

#include "common/orrivan/errors/failure.h"
#include "common/orrivan/trace/logger.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::common::dependency {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(DependencyTest, TraceSettingFromEnvironmentWinsOverConfiguration) {
  struct Case {
    std::string env;
    std::string configured;
    bool enabled;
  };
  // A non-empty ORRIVAN_TRACE decides alone, "FALSE" included; an empty one falls back to the
  // Trace value in config.json, and an empty Trace leaves tracing off.
  const Case cases[] = {
      {"true", "false", true},  {"", "true", true}, {"", "false", false},
      {"FALSE", "true", false}, {"", "", false},
  };
  for (const auto& c : cases) {
    TempDir home;
    ScopedEnv env;
    env.Set("ORRIVAN_HOME", home.str()).Set("CF_HOME", home.str()).Set("ORRIVAN_TRACE", c.env);
    testing::WriteFile(home / ".orrivan/config.json", "{\"Trace\": \"" + c.configured + "\"}");
    auto dependency = NewDependency();
    EXPECT_EQ(trace::Logger().Enabled(), c.enabled) << c.env << "/" << c.configured;
    EXPECT_EQ(&dependency->CoreConfig(), &dependency->CoreConfig());
    // trace::Logger() is shared across cases, so it is cleared before the next case builds its
    // own.
    trace::SetLogger(nullptr);
  }
}

TEST(DependencyTest, BrokenConfigurationStopsTheRunWithConfigError) {
  TempDir home;
  ScopedEnv env;
  env.Set("ORRIVAN_HOME", home.str()).Set("CF_HOME", home.str()).Unset("ORRIVAN_TRACE");
  testing::WriteFile(home / ".orrivan/config.json", "{\"HTTPTimeout\": \"soon\"}");
  try {
    NewDependency();
    FAIL() << "no failure raised";
  } catch (const errors::Failure& failure) {
    EXPECT_TRUE(failure.Text().starts_with("Config error: ")) << failure.Text();
  }
}

}  // namespace
}  // namespace offerdesk::common::dependency
