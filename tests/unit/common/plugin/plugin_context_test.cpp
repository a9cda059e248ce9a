/*
 * Tests a plugin context built over a fake core configuration and a fake token refresher, and
 * tests how the plugin runner turns failures into exit statuses. Each context test builds a fresh
 * fixture. The fixture points the home variable at a temporary directory and clears the trace and
 * color variables before the context is made, so only what the test sets is in play. Fields
 * changed on the fake configuration after construction show up in the next read through the
 * context, so tests set values and read them back in either order.
 */
#include "common/plugin/plugin_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

#include "common/orrivan/token_refresher/token_refresher.h"
#include "common/plugin/plugin_config.h"
#include "common/plugin/plugin_runner.h"
#include "support/fake_core_config.h"
#include "support/fake_refresher.h"
#include "support/platform.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::common::plugin {
namespace {

using testing::FakeCoreConfig;
using testing::FakeRefresher;
using testing::ScopedEnv;

// Members are built top to bottom, so the temporary home exists before the constructor reads its
// path. They are destroyed in reverse, so the context goes before the configuration and the
// environment guard.
struct ContextFixture {
  testing::TempDir home;
  ScopedEnv env;
  FakeCoreConfig config;
  // Non-owning pointer to the refresher handed to the context. It lets tests arm a failure and
  // read what the refresher was given after ownership has moved.
  FakeRefresher* refresher = nullptr;
  std::unique_ptr<PluginContext> context;

  ContextFixture() {
    // Trace and color are cleared so that values from the real environment cannot override the
    // configured ones the first checks expect.
    env.Set("ORRIVAN_HOME", home.str()).Unset("ORRIVAN_TRACE").Unset("ORRIVAN_COLOR");
    auto r =
        std::make_unique<FakeRefresher>(token_refresher::RefreshedTokens{"bearer new-access", "new-refresh"});
    // Taken before the move below, because r is null once ownership passes to the context.
    refresher = r.get();
    context = NewPluginContext("offerdesk", config, std::move(r));
  }
};

// An environment variable set to an empty string counts as unset. In that case the configured
// value comes back, as the third group of checks shows. Locale is only read from the configuration
// here.
TEST(PluginContextTest, TraceAndColorTakeTheEnvironmentOnlyWhenNonEmpty) {
  ContextFixture f;
  f.config.trace = "/tmp/configured.log";
  f.config.color_enabled = "false";
  f.config.locale = "fr_FR";
  EXPECT_EQ(f.context->Trace(), "/tmp/configured.log");
  EXPECT_EQ(f.context->ColorEnabled(), "false");
  f.env.Set("ORRIVAN_TRACE", "true").Set("ORRIVAN_COLOR", "true");
  EXPECT_EQ(f.context->Trace(), "true");
  EXPECT_EQ(f.context->ColorEnabled(), "true");
  // Set to empty rather than unset, so the rule proven is about non-empty values, not just
  // presence.
  f.env.Set("ORRIVAN_TRACE", "").Set("ORRIVAN_COLOR", "");
  EXPECT_EQ(f.context->Trace(), "/tmp/configured.log");
  EXPECT_EQ(f.context->ColorEnabled(), "false");
  EXPECT_EQ(f.context->Locale(), "fr_FR");
}

TEST(PluginContextTest, PluginDirectoryAndOrganisationCopies) {
  ContextFixture f;
  EXPECT_EQ(f.context->PluginDirectory(),
            (f.home / testing::NativeSeparators(".orrivan/plugins/offerdesk")).string());
  // Before any fields are set, the organisation equals a default-constructed one.
  EXPECT_EQ(f.context->CurrentOrg(), Organization{});
  f.config.organization_fields = {"org-guid", "org", {"q-guid", "quota", 1024, 512, 10, 20, true, 7}};
  f.config.space_fields = {"space-guid", "dev", true};
  // The last of the eight quota values, 7, is expected in AppInstanceLimit.
  EXPECT_EQ(f.context->CurrentOrg().QuotaDefinition.AppInstanceLimit, 7);
  EXPECT_EQ(f.context->CurrentOrg(), f.config.organization_fields);
  EXPECT_TRUE(f.context->CurrentSpace().AllowSSH);
}

// A failing refresher yields no value and leaves both stored tokens as they were. Only a success
// writes the new access and refresh tokens back.
TEST(PluginContextTest, TokenRefreshStoresBothTokensOnlyOnSuccess) {
  ContextFixture f;
  f.config.access_token = "bearer old";
  f.config.refresh_token = "old-refresh";
  f.refresher->failure = errors::Error(errors::Kind::kInvalidToken, "Invalid auth token: expired");
  EXPECT_FALSE(f.context->TokenRefresh().has_value());
  EXPECT_EQ(f.config.access_token, "bearer old");
  EXPECT_EQ(f.config.refresh_token, "old-refresh");

  f.refresher->failure.reset();
  EXPECT_EQ(f.context->TokenRefresh().value(), "bearer new-access");
  // The refresher receives the refresh token stored in the configuration at the time of the call.
  EXPECT_EQ(f.refresher->seen, "old-refresh");
  EXPECT_EQ(f.config.access_token, "bearer new-access");
  EXPECT_EQ(f.config.refresh_token, "new-refresh");
}

// An explicit exit status is returned as it is, with nothing printed, including 0 and negatives. A
// quiet failure gives 1 silently. Any message, even an empty or numeric one, is printed with a
// newline and gives 1.
TEST(PluginRunnerTest, FailuresBecomeExitStatuses) {
  struct Case {
    std::string name;
    errors::Failure failure;
    int status;
    std::string printed;
  };
  const Case cases[] = {
      {"exit status", errors::Failure::Exit(3), 3, ""},
      {"exit status 0", errors::Failure::Exit(0), 0, ""},
      {"negative exit status", errors::Failure::Exit(-1), -1, ""},
      {"quiet", errors::Failure::Quiet(), 1, ""},
      {"message", errors::Failure("Config error: bad"), 1, "Config error: bad\n"},
      {"message that looks like a status", errors::Failure("3"), 1, "3\n"},
      {"empty message", errors::Failure(""), 1, "\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(ExitStatusForFailure(c.failure, out), c.status) << c.name;
    EXPECT_EQ(out.str(), c.printed) << c.name;
  }
}

// A value raised by code other than ours is read from its text form.
TEST(PluginRunnerTest, ForeignFailureTextsBecomeExitStatuses) {
  struct Case {
    std::string text;
    int status;
    std::string printed;
  };
  // A text is read as a status only when it is a whole signed 32-bit number with at most one sign
  // and nothing else. So "+7" gives 7 and the int32 minimum fits. "99999999999" overflows, "++3"
  // has two signs and "3 " has a trailing space, so each of those prints and gives 1. One specific
  // sentence is treated like a quiet failure: 1 with nothing printed.
  const Case cases[] = {
      {"3", 3, ""},
      {"+7", 7, ""},
      {"0", 0, ""},
      {"-1", -1, ""},
      {"-2147483648", std::numeric_limits<int32_t>::min(), ""},
      {"This shouldn't print anything", 1, ""},
      {"Config error: bad", 1, "Config error: bad\n"},
      {"99999999999", 1, "99999999999\n"},
      {"++3", 1, "++3\n"},
      {"3 ", 1, "3 \n"},
      {"", 1, "\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    const errors::Failure failure = errors::Failure::FromText(c.text);
    // FromText keeps the text exactly, so the outcome depends on the raw string as given.
    EXPECT_EQ(failure.Text(), c.text);
    EXPECT_EQ(ExitStatusForFailure(failure, out), c.status) << c.text;
    EXPECT_EQ(out.str(), c.printed) << c.text;
  }
}

}  // namespace
}  // namespace offerdesk::common::plugin
