#include "common/orrivan/trace/mask_secrets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::trace {
namespace {

struct Case {
  std::string text;
  std::string want;
};

void ExpectMasked(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MaskSecretsInText(c.text), c.want);
  }
}

// The same keys as the trace, in any case: whoever pastes a token into an argument is as
// exposed as by a password.
TEST(MaskSecretsInTextTest, MasksEverySecretKeyInAnyCase) {
  ExpectMasked({
      {R"({"password":"a"})", R"({"password":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"AUTH_PASSWORD":"a"})", R"({"AUTH_PASSWORD":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"oldpassword":"a"})", R"({"oldpassword":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"access_token":"a", "Refresh_Token":"b", "token":"c"})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]", "Refresh_Token":"[PRIVATE DATA HIDDEN]", )"
       R"("token":"[PRIVATE DATA HIDDEN]"})"},
      // Only whole keys: neighbours of a secret's name stay.
      {R"({"password_hint":"a", "tokens":2, "name":"password"})",
       R"({"password_hint":"a", "tokens":2, "name":"password"})"},
      {"no secrets here", "no secrets here"},
      {"", ""},
  });
}

}  // namespace
}  // namespace offerdesk::common::trace
