/*
 * Tests the refresher that NewUaaTokenRefresher builds: the form request it posts to the token
 * endpoint, how each kind of answer becomes tokens or an error kind with a message, and that an
 * answer with no refresh token keeps the old one. The fixture's Answering builds a refresher over
 * a FakeTransport, which gives every request one fixed response and records each request sent. The
 * last test runs a refresh against a real HTTP server on the local machine.
 */
#include "common/orrivan/token_refresher/uaa_token_refresher.h"

#include <gtest/gtest.h>

#include "../net/http/fake_transport.h"
#include "common/orrivan/net/http/curl_transport.h"
#include "local_server.h"

namespace offerdesk::common::token_refresher {
namespace {

using offerdesk::testing::FakeTransport;
using offerdesk::testing::MakeResponse;

class UaaTokenRefresherTest : public ::testing::Test {
 protected:
  // Each call makes a new transport that answers status and body to every request, and moves it
  // into the HttpClient the new refresher owns.
  std::unique_ptr<TokenRefresher> Answering(int status, std::string body,
                                            std::string endpoint = "https://uaa.example") {
    auto transport = std::make_unique<FakeTransport>([status, body](const http::HttpRequest&) {
      return errors::Expected<http::HttpResponse>(MakeResponse(status, body));
    });
    transport_ = transport.get();
    return NewUaaTokenRefresher(endpoint,
                                rest::Client{std::make_unique<http::HttpClient>(std::move(transport)), {}});
  }

  FakeTransport* transport_ = nullptr;  // the last refresher made owns it
};

TEST_F(UaaTokenRefresherTest, SendsTheRefreshGrantAsAForm) {
  auto refresher =
      Answering(200, R"({"access_token":"new-access","token_type":"bearer","refresh_token":"new-refresh"})");
  // The old token contains a blank, a slash and a plus, so the body shows the form encoding: the
  // blank becomes +, the slash %2F and the plus %2B.
  auto tokens = refresher->Refresh("old refresh/token+1");
  ASSERT_TRUE(tokens) << tokens.error().Message();
  // The access token comes back prefixed with its token type and a blank, so bearer and new-access
  // give "bearer new-access".
  EXPECT_EQ(tokens->accessToken, "bearer new-access");
  EXPECT_EQ(tokens->refreshToken, "new-refresh");

  ASSERT_EQ(transport_->requests.size(), 1u);
  const http::HttpRequest& sent = transport_->requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url.String(), "https://uaa.example/oauth/token");
  EXPECT_EQ(sent.body, "grant_type=refresh_token&refresh_token=old+refresh%2Ftoken%2B1&scope=");
  EXPECT_EQ(sent.header.Get("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.header.Get("Accept"), "application/json");
  // Values returns every Authorization header, so this also checks that exactly one is sent.
  EXPECT_EQ(sent.header.Values("Authorization"), (std::vector<std::string>{"Basic Y2Y6"}));
  EXPECT_FALSE(sent.header.Has("User-Agent"));
  EXPECT_FALSE(sent.deadline) << "no time limit of its own";
}

TEST_F(UaaTokenRefresherTest, EndpointIsUsedAsGiven) {
  auto refresher = Answering(200, R"({"access_token":"a","token_type":"bearer","refresh_token":"r"})",
                             "https://uaa.example/");
  ASSERT_TRUE(refresher->Refresh("t"));
  // A trailing slash on the endpoint is kept, which leaves a double slash before oauth/token.
  EXPECT_EQ(transport_->requests[0].url.String(), "https://uaa.example//oauth/token");
}

TEST_F(UaaTokenRefresherTest, AnswersThatCarryNoTokensAreErrors) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    errors::Kind kind;
    const char* message;
  };
  // Only the exact code invalid-token gives kInvalidToken; the underscore spelling is a plain
  // server error. Answers with an error member report its description. Answers without one, or
  // answers that are not JSON, report the raw body. Control characters in a description come back
  // escaped as text.
  const Case cases[] = {
      {"refused token", 401, R"({"error":"invalid-token","error_description":"Token has expired"})",
       errors::Kind::kInvalidToken, "Invalid auth token: Token has expired"},
      {"the OAuth spelling is another error", 401,
       R"({"error":"invalid_token","error_description":"Token has expired"})", errors::Kind::kServerError,
       "Error response from server. StatusCode: 401; description: Token has expired"},
      {"a description's controls are shown, not acted on", 400,
       R"({"error":"invalid_grant","error_description":"\u001b]0;owned\u0007\r\nFAKE \u202e"})",
       errors::Kind::kServerError,
       "Error response from server. StatusCode: 400; description: \\x1b]0;owned\\x07\\r\\nFAKE \\u202e"},
      {"server error with a code", 500, R"({"error":"server_error"})", errors::Kind::kServerError,
       "Error response from server. StatusCode: 500; description: "},
      {"error answer without an error member", 400, R"({"message":"bad"})", errors::Kind::kErrorResponse,
       "Error response from server. Status code: 400; message: {\"message\":\"bad\"}"},
      {"error answer that is not JSON", 502, "Bad Gateway", errors::Kind::kErrorResponse,
       "Error response from server. Status code: 502; message: Bad Gateway"},
      {"success without an access token", 200, R"({"token_type":"bearer","refresh_token":"r"})",
       errors::Kind::kGeneric, "Authentication server answered without an access token"},
      {"empty success", 200, "", errors::Kind::kEmptyResponseBody, "empty response body"},
      {"access token of the wrong type", 200, R"({"access_token":7})", errors::Kind::kGeneric,
       "cannot read the answer: \"access_token\" must be a string, not number"},
  };
  for (const Case& c : cases) {
    auto refresher = Answering(c.status, c.body);
    auto tokens = refresher->Refresh("old");
    ASSERT_FALSE(tokens) << c.name;
    EXPECT_EQ(tokens.error().GetKind(), c.kind) << c.name;
    EXPECT_EQ(tokens.error().Message(), c.message) << c.name;
  }
}

TEST_F(UaaTokenRefresherTest, AnswerWithoutANewRefreshTokenKeepsTheOldOne) {
  auto refresher = Answering(200, R"({"access_token":"a","token_type":"bearer"})");
  auto tokens = refresher->Refresh("still-valid");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->accessToken, "bearer a");
  // The answer has no refresh_token, so the token passed in is returned as the refresh token.
  EXPECT_EQ(tokens->refreshToken, "still-valid");
}

TEST(UaaTokenRefresherServerTest, RefreshesAgainstARealServer) {
  tools::LocalServer uaa;
  std::string body, authorization, content_type;
  // The handler stores the body and two headers of the request it receives; they are checked after
  // Refresh returns.
  uaa.server().Post("/oauth/token", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    authorization = req.get_header_value("Authorization");
    content_type = req.get_header_value("Content-Type");
    res.set_content(R"({"access_token":"A","token_type":"bearer","refresh_token":"R"})", "application/json");
  });
  uaa.Start();
  // Given only the endpoint, the refresher sends over its own client rather than a fake transport,
  // yet the body and headers must match those seen with the fake.
  auto tokens = NewUaaTokenRefresher(uaa.url())->Refresh("old");
  ASSERT_TRUE(tokens) << tokens.error().Message();
  EXPECT_EQ(tokens->accessToken, "bearer A");
  EXPECT_EQ(body, "grant_type=refresh_token&refresh_token=old&scope=");
  EXPECT_EQ(authorization, "Basic Y2Y6");
  EXPECT_EQ(content_type, "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace offerdesk::common::token_refresher
