#include "common/orrivan/net/authenticated/client.h"

#include <gtest/gtest.h>

#include "common/json/json_reader.h"
#include "common/orrivan/net/http/rest/request.h"
#include "common/orrivan/token_refresher/token_refresher.h"
#include "common/orrivan/trace/logger.h"
#include "local_server.h"
#include "support/fake_core_config.h"
#include "support/fake_refresher.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "unit/common/orrivan/net/http/fake_transport.h"

namespace offerdesk::common::authenticated {
namespace {

using http::Header;
using http::HttpRequest;
using http::HttpResponse;
using testing::FakeCoreConfig;
using testing::FakeRefresher;
using testing::FakeTransport;
using testing::MakeResponse;

// Finished texts as the layer above hands them down.
Presentation TestPresentation(std::string locale = "en_US") {
  Presentation presentation;
  presentation.locale = std::move(locale);
  presentation.loginExpired = "log in again";
  presentation.refreshFailed = [](const std::string& cause) { return "refresh failed: " + cause; };
  return presentation;
}

struct Fixture {
  FakeCoreConfig config;
  FakeTransport* transport = nullptr;  // the client owns it
  std::unique_ptr<ClientWrapper> client;
  FakeRefresher* refresher = nullptr;

  Fixture(FakeTransport::Handler handler, std::optional<errors::Error> refresh_failure = std::nullopt) {
    config.access_token = "bearer stale";
    config.refresh_token = "stale-refresh";
    config.locale = "en_US";
    auto owned = std::make_unique<FakeTransport>(std::move(handler));
    transport = owned.get();
    client = NewRESTClient(config, TestPresentation(), std::move(owned));
    auto r = std::make_unique<FakeRefresher>(
        token_refresher::RefreshedTokens{"bearer fresh", "fresh-refresh"}, std::move(refresh_failure));
    refresher = r.get();
    client->SetTokenRefresher(std::move(r));
  }
};

// The answers these tests decode.
struct Answer {
  bool ok = false;
  bool pong = false;
};
template <class Visit>
void VisitFields(Answer& a, Visit&& visit) {
  visit("ok", a.ok);
  visit("pong", a.pong);
}

struct ErrorBody {
  std::string code;
  std::string description;
};
template <class Visit>
void VisitFields(ErrorBody& e, Visit&& visit) {
  visit("code", e.code);
  visit("description", e.description);
}

// The error an ErrorBody names: its description, when it has one.
std::optional<errors::Error> Described(const ErrorBody& e, int, const errors::Expected<void>&) {
  if (e.description.empty()) return std::nullopt;
  return errors::Error(e.description);
}

// Answers 401 while the request carries the stale token.
errors::Expected<HttpResponse> AcceptOnlyFreshToken(const HttpRequest& r) {
  if (r.header.Get("Authorization") == "bearer stale") return MakeResponse(401, "{\"error\":\"expired\"}");
  return MakeResponse(200, "{\"ok\":true}");
}

// The answer to the resent request is read whole or as it streams in pieces.
TEST(AuthenticatedClientTest, ExpiredTokenIsRefreshedOnceAndTheRequestResent) {
  for (const std::size_t pieces : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(pieces);
    Fixture f(AcceptOnlyFreshToken);
    f.transport->pieces = pieces;
    auto request =
        rest::NewRequest("POST", "https://console.example.com/rest/x").Body(nlohmann::json{{"a", 1}});
    Answer answer;
    const auto result = f.client->Do(request, rest::DecodeInto(answer));
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.StatusCode(), 200);
    EXPECT_TRUE(answer.ok);
    ASSERT_EQ(f.transport->requests.size(), 2u);
    EXPECT_EQ(f.transport->requests[1].header.Get("Authorization"), "bearer fresh");
    EXPECT_EQ(f.transport->requests[1].body, R"({"a":1})");
    EXPECT_EQ(f.refresher->seen, "stale-refresh");
    EXPECT_EQ(f.config.access_token, "bearer fresh");
    EXPECT_EQ(f.config.refresh_token, "fresh-refresh");
    EXPECT_EQ(f.transport->pieces_taken, pieces == 0 ? 0u : 4u) << "{\"ok\":true} in pieces of 3";

    // Later requests of the same client carry the refreshed token at once.
    auto again = rest::NewRequest("GET", "https://console.example.com/rest/y");
    EXPECT_TRUE(f.client->Do(again).ok());
    EXPECT_EQ(f.transport->requests.size(), 3u);
    EXPECT_EQ(f.refresher->calls, 1);
  }
}

TEST(AuthenticatedClientTest, FailedRefreshNamesTheCauseAndResendsNothing) {
  struct Case {
    errors::Error failure;
    std::string text;
  };
  const Case cases[] = {
      {errors::Error(errors::Kind::kInvalidToken, "Invalid auth token: Token has expired"), "log in again"},
      {errors::Error(errors::Kind::kServerError,
                     "Error response from server. StatusCode: 500; description: boom"),
       "refresh failed: Error response from server. StatusCode: 500; description: boom"},
  };
  for (const auto& c : cases) {
    Fixture f(AcceptOnlyFreshToken, c.failure);
    auto request = rest::NewRequest("GET", "https://console.example.com/rest/x");
    const auto result = f.client->Do(request);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.kind, rest::Outcome::Kind::kFailed);
    EXPECT_EQ(result.error->Message(), c.text);
    EXPECT_EQ(result.StatusCode(), 401);
    EXPECT_EQ(f.transport->requests.size(), 1u);
    EXPECT_EQ(f.config.access_token, "bearer stale");
  }
}

TEST(AuthenticatedClientTest, ResendThatFailsInTheTransportGivesStatusZero) {
  int calls = 0;
  Fixture f([&calls](const HttpRequest&) -> errors::Expected<HttpResponse> {
    if (calls++ == 0) return MakeResponse(401);
    return errors::Fail(errors::Kind::kTransport, "connection refused");
  });
  auto request = rest::NewRequest("GET", "https://console.example.com/rest/x");
  const auto result = f.client->Do(request);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->Message(), "connection refused");
  ASSERT_TRUE(result.response.has_value());
  EXPECT_EQ(result.StatusCode(), 0);
}

TEST(AuthenticatedClientTest, ErrorRecordIsFilledOnlyFromJsonBodies) {
  struct Case {
    int status;
    std::string body;
    rest::Outcome::Kind outcome;
    std::string message;
  };
  const Case cases[] = {
      {400, "not json at all", rest::Outcome::Kind::kStatusError,
       "Error response from server. Status code: 400; message: not json at all"},
      {500, R"({"code":"X1","description":"broken"})", rest::Outcome::Kind::kErrorRecord, "broken"},
      {404, "", rest::Outcome::Kind::kStatusError, "Error response from server. Status code: 404; message: "},
  };
  for (const auto& c : cases) {
    Fixture f([&c](const HttpRequest&) { return MakeResponse(c.status, c.body); });
    ErrorBody error_record;
    auto request = rest::NewRequest("GET", "https://console.example.com/rest/x");
    const auto result = f.client->Do(request, {}, rest::ErrorInto(error_record, Described));
    EXPECT_EQ(result.kind, c.outcome) << c.body;
    EXPECT_EQ(result.StatusCode(), c.status);
    ASSERT_TRUE(result.error.has_value()) << c.body;
    EXPECT_EQ(result.error->Message(), c.message) << c.body;
    if (c.outcome == rest::Outcome::Kind::kStatusError) {
      EXPECT_TRUE(result.error->Is(errors::Kind::kErrorResponse));
    } else {
      EXPECT_EQ(error_record.description, "broken");
    }
  }
}

// Only the last answer counts: the error body of the 401 that led to the refresh names nothing
// once the resend has answered.
TEST(AuthenticatedClientTest, TheErrorRecordReadsOnlyTheAnswerAfterTheRefresh) {
  Fixture f([](const HttpRequest& r) {
    if (r.header.Get("Authorization") == "bearer stale") {
      return MakeResponse(401, R"({"code":"expired","description":"token expired"})");
    }
    return MakeResponse(503, R"({"code":"busy"})");
  });
  ErrorBody error_record;
  auto request = rest::NewRequest("GET", "https://console.example.com/rest/x");
  const auto result = f.client->Do(request, {}, rest::ErrorInto(error_record, Described));
  EXPECT_EQ(result.kind, rest::Outcome::Kind::kStatusError);
  EXPECT_EQ(result.error->Message(),
            R"(Error response from server. Status code: 503; message: {"code":"busy"})");
  EXPECT_EQ(error_record.code, "busy");
  EXPECT_EQ(error_record.description, "");
  EXPECT_EQ(f.refresher->calls, 1);
}

TEST(AuthenticatedClientTest, DefaultHeadersCarryAgentTokenAndLanguages) {
  EXPECT_EQ(userAgent(), "Orrivan CLI 0.3.3 / linux ");
  struct Case {
    std::string locale;
    std::vector<std::string> langs;
  };
  const Case cases[] = {
      {"zh_Hans", {"zh_Hans", "zh", "en_US", "en"}},
      {"fr_FR", {"fr_FR", "fr", "en_US", "en"}},
      {"en_US", {"en_US", "en"}},
      {"de", {"de", "en_US", "en"}},
  };
  for (const auto& c : cases) {
    FakeCoreConfig config;
    config.access_token = "bearer abc";
    EXPECT_EQ(acceptLangs(c.locale), c.langs);
    const Header header = DefaultHeader(config, c.locale);
    EXPECT_EQ(header.Values("Accept-Language"), c.langs);
    EXPECT_EQ(header.Get("Authorization"), "bearer abc");
    EXPECT_EQ(header.Get("User-Agent"), userAgent());
  }
}

TEST(AuthenticatedClientTest, ZeroTimeoutMeansNoWholeExchangeLimit) {
  FakeCoreConfig config;
  EXPECT_EQ(NewHTTPClient(config)->timeout().count(), 0);
  config.http_timeout = 7;
  EXPECT_EQ(NewHTTPClient(config)->timeout(), std::chrono::seconds(7));
}

// The whole road against real local servers: a console API that takes only the fresh token, a
// token endpoint, and a core configuration on disk that ends up holding both new tokens.
TEST(AuthenticatedClientTest, RefreshAgainstRealServersUpdatesTheLoginFile) {
  testing::TempDir home;
  testing::ScopedEnv env;
  env.Set("ORRIVAN_HOME", home.str()).Set("CF_HOME", home.str()).Set("HOME", home.str());
  env.Unset("http_proxy").Unset("HTTP_PROXY").Unset("https_proxy").Unset("HTTPS_PROXY").Unset("ALL_PROXY");

  tools::LocalServer uaa;
  std::string token_form;
  uaa.server().Post("/oauth/token", [&token_form](const httplib::Request& req, httplib::Response& res) {
    token_form = req.body;
    res.set_content(R"({"access_token":"new-at","token_type":"bearer","refresh_token":"new-rt"})",
                    "application/json");
  });
  uaa.Start();
  tools::LocalServer api;
  api.server().Get("/rest/ping", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") != "bearer new-at") {
      res.status = 401;
      return;
    }
    res.set_content(R"({"pong":true})", "application/json");
  });
  api.Start();

  testing::WriteFile(home / ".cf/config.json",
                     R"({"ConfigVersion": 3, "Target": ")" + api.url() +
                         R"(", "ApiVersion": "2", "UaaEndpoint": ")" + uaa.url() +
                         R"(", "AccessToken": "bearer old-at", "RefreshToken": "old-rt"})");
  auto config = configuration::NewCoreConfig([](const errors::Error& e) { FAIL() << e.Message(); });
  auto client = NewRESTClient(*config, TestPresentation());
  auto request = rest::NewRequest("GET", api.url() + "/rest/ping");
  Answer answer;
  const auto result = client->Do(request, rest::DecodeInto(answer));
  ASSERT_FALSE(result.error.has_value()) << result.error->Message();
  EXPECT_TRUE(answer.pong);
  EXPECT_EQ(token_form, "grant_type=refresh_token&refresh_token=old-rt&scope=");

  const auto login = json::Parse(testing::ReadFile(home / ".cf/config.json")).value();
  EXPECT_EQ(login["AccessToken"], "bearer new-at");
  EXPECT_EQ(login["RefreshToken"], "new-rt");
}

}  // namespace
}  // namespace offerdesk::common::authenticated
