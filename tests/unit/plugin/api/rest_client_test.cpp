#include "plugin/api/rest_client.h"

#include <gtest/gtest.h>

#include "common/helpers/r.h"
#include "common/orrivan/terminal/color.h"
#include "support/fake_core_config.h"

namespace offerdesk::plugin::api {
namespace {

// The client's texts come from the shared catalogue (English here) with the program's own name
// in the login hint, and its locale is the configured one.
TEST(ClientPresentationTest, NamesTheProgramAndTheConfiguredLocale) {
  common::helpers::SetInvocationName("orrivan");
  testing::FakeCoreConfig config;
  config.locale = "pt_BR";

  const auto presentation = ClientPresentation(config);
  EXPECT_EQ(presentation.locale, "pt_BR");
  EXPECT_EQ(common::terminal::Decolorize(presentation.loginExpired),
            "\nYour login state has expired. Use 'orrivan login' to relogin and try again.\n");
  ASSERT_TRUE(presentation.refreshFailed);
  EXPECT_EQ(presentation.refreshFailed("boom"),
            "\nAuthentication failed. Unable to refresh auth token: boom. Try again later.\n");
}

}  // namespace
}  // namespace offerdesk::plugin::api
