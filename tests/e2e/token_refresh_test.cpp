// An access token that expired before a catalog command: the command renews it once, carries
// on with the new one and leaves the new tokens in the login file.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

class TokenRefreshTest : public SandboxTest {};

TEST_F(TokenRefreshTest, ExpiredTokenIsRefreshedOnceAndStored) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      // Three requests (detection, lookup, detection), one renewal.
      {{"service-broker", "AI サービス broker"},
       "Getting the info of service broker 'AI サービス broker'...\nOK\n" + std::string(26, ' ') +
           "\n"
           "Service Broker Name:   AI サービス broker   \n"
           "Creator:               sandbox-provisioner   \n"
           "Owning Organization:   Not defined   \n\n"},
      {{"template-register", "go-gin", "https://templates.example/go-gin.json"},
       "Registering template 'go-gin'...\nOK\nTemplate 'go-gin' was registered.\n"},
      {{"service-offering-delete", "-f", "mail-relay"},
       "Deleting service offering 'mail-relay'...\nOK\nService offering 'mail-relay' was deleted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string expired = service_->access_token();
    service_->ExpireAccessTokens();
    service_->ResetCounts();

    const auto r = RunCatalog(c.args);

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(service_->counts(tools::Listener::kToken).requests, 1);
    const std::string renewed = service_->access_token();
    EXPECT_NE(renewed, expired);
    const auto login = nlohmann::json::parse(ReadFile(LoginFilePath()));
    EXPECT_EQ(login.value("AccessToken", ""), renewed);
    EXPECT_EQ(login.value("RefreshToken", ""), service_->refresh_token());
    // The refused request went out with the expired token, every later one with the new token.
    const auto requests = service_->requests();
    std::vector<std::string> tokens;
    for (const auto& request : requests) {
      if (request.listener != tools::Listener::kToken) tokens.push_back(request.authorization);
    }
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens.front(), expired);
    for (std::size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(tokens[i], renewed) << i;
  }
}

}  // namespace
}  // namespace offerdesk::testing
