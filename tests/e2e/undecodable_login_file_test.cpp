// A login file that does not decode (the host's other client half-way through writing it, a
// hand edit) is read as far as it decodes and is never written over: the user's target and
// tokens stay in it for the user to repair.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

class UndecodableLoginFileTest : public OfferdeskTest {};

TEST_F(UndecodableLoginFileTest, ReadsAsNoEndpointAndStaysByteForByte) {
  const std::string session =
      R"({"ConfigVersion": 3, "Target": "https://api.example.com", "ApiVersion": "2.128.0",)"
      R"( "AccessToken": "bearer eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl", "RefreshToken": "refresh-secret"})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cut short in the token", session.substr(0, session.find(".e30"))},
      {"cut short after a member", session.substr(0, session.find(", \"AccessToken\""))},
      {"not an object", "[\"https://api.example.com\"]"},
      {"empty", ""},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    WriteFile(home_ / ".cf/config.json", contents);

    const auto r = Run({"service-offerings"});

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "No API endpoint set. Use 'orrivan api' to set an endpoint.\n\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(LoginFilePath()), contents);
  }
}

class UndecodableLoginFileRefreshTest : public SandboxTest {};

TEST_F(UndecodableLoginFileRefreshTest, RenewedTokenThatCannotBeStoredEndsTheRunAndKeepsTheFile) {
  // Decodes but for one member of the wrong type: the session reads, the file cannot be
  // written back whole.
  const std::string login =
      "{\"ConfigVersion\": 3, \"Target\": \"https://api.sandbox.example\", "
      "\"ApiVersion\": \"2.128.0\", \"UaaEndpoint\": \"" +
      service_->token_url() + "\", \"AccessToken\": \"" + service_->access_token() +
      "\", \"RefreshToken\": \"" + service_->refresh_token() + "\", \"AsyncTimeout\": \"soon\"}";
  WriteFile(home_ / ".cf/config.json", login);
  service_->ExpireAccessTokens();
  service_->ResetCounts();

  const auto r = RunCatalog({"template-register", "go-gin", "https://templates.example/go-gin.json"});

  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Config error: the login file " + ShownPath(LoginFilePath()) +
                       " cannot be decoded and was left unchanged: json: cannot unmarshal string"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(LoginFilePath()), login);
  EXPECT_EQ(service_->counts(tools::Listener::kToken).requests, 1);
  EXPECT_EQ(Changes().size(), 1u) << "the refused request was not sent again";
  const std::string bearer = service_->access_token();
  for (const std::string& secret : {bearer.substr(bearer.find(' ') + 1), service_->refresh_token()}) {
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace offerdesk::testing
