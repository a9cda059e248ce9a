/*
 * Tests how HttpClient follows redirects: how the method and body change with the status, when
 * credentials are dropped for another origin, which answers cannot be followed, the deadline
 * shared by every hop, and the cap of ten redirects. Most tests give the client a FakeTransport,
 * which records every request it is sent, so the second recorded request shows exactly what the
 * client sent after the redirect. Each test moves the transport into the client and keeps a
 * reference to read those records, so the reference is only valid while that client lives. The
 * fixture at the end makes real exchanges through CurlTransport against a local server.
 */
#include "common/orrivan/net/http/http_client.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "common/orrivan/net/http/curl_transport.h"
#include "fake_transport.h"
#include "local_server.h"

namespace offerdesk::common::http {
namespace {

using offerdesk::testing::FakeTransport;
using offerdesk::testing::MakeResponse;

// Adds credentials and a JSON content type so redirect tests can see which headers survive a hop.
// It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that
// return void.
HttpRequest MustRequest(const std::string& method, const std::string& url, std::string body = "") {
  auto request = NewHttpRequest(method, url);
  EXPECT_TRUE(request) << url;
  request->SetBody(std::move(body));
  request->header.Set("Authorization", "bearer secret");
  request->header.Set("Content-Type", "application/json");
  return *request;
}

// Answers the first request with a redirect and every later one with 200.
std::unique_ptr<FakeTransport> RedirectOnce(int status, std::string location) {
  // The handler matches on the path alone, so any redirect target, such as "/landing" or another
  // host's "/x", is answered 200 whatever its host. The status and location are copied into the
  // handler.
  return std::make_unique<FakeTransport>([status, location](const HttpRequest& request) {
    if (request.url.path == "/start")
      return errors::Expected<HttpResponse>(MakeResponse(status, "", {{"Location", location}}));
    return errors::Expected<HttpResponse>(MakeResponse(200, "landed"));
  });
}

TEST(HttpClientTest, RedirectsChangeMethodAndBodyByStatus) {
  struct Case {
    int status;
    const char* method;
    const char* want_method;
    bool body_kept;
  };
  // 301, 302 and 303 turn any method except HEAD into GET and drop the body, while HEAD stays
  // HEAD. 307 and 308 keep both the method and the body.
  for (const Case& c : {
           Case{301, "POST", "GET", false},
           Case{302, "PUT", "GET", false},
           Case{303, "DELETE", "GET", false},
           Case{302, "HEAD", "HEAD", false},
           Case{307, "POST", "POST", true},
           Case{308, "PUT", "PUT", true},
       }) {
    auto owned = RedirectOnce(c.status, "/landing");
    const FakeTransport& transport = *owned;  // the client owns it
    HttpClient client(std::move(owned));
    auto response = client.Do(MustRequest(c.method, "https://api.example/start", "{\"a\":1}"));
    ASSERT_TRUE(response) << c.status << " " << response.error().Message();
    EXPECT_EQ(response->status_code, 200);
    ASSERT_EQ(transport.requests.size(), 2u);
    const HttpRequest& hop = transport.requests[1];
    EXPECT_EQ(hop.url.String(), "https://api.example/landing");
    EXPECT_EQ(hop.method, c.want_method) << c.status << " " << c.method;
    EXPECT_EQ(hop.body, c.body_kept ? "{\"a\":1}" : "") << c.status;
    EXPECT_EQ(hop.HasBody(), c.body_kept) << c.status;
    EXPECT_EQ(hop.header.Get("Authorization"), "bearer secret") << "same host keeps credentials";
  }
}

TEST(HttpClientTest, CredentialsAreNotCarriedToAnotherOrigin) {
  struct Case {
    const char* location;
    bool kept;
  };
  // Only the scheme, host and port decide the origin. ":443" is the https default and host case is
  // ignored, so the first two cases count as the same origin. Another host, port 8443 or plain
  // http each drop both Authorization and Cookie.
  for (const Case& c : {
           Case{"https://api.example:443/x", true}, Case{"https://API.EXAMPLE/x", true},
           Case{"https://other.example/x", false}, Case{"https://api.example:8443/x", false},
           Case{"http://api.example/x", false},  // not in the clear either
       }) {
    auto owned = RedirectOnce(302, c.location);
    const FakeTransport& transport = *owned;  // the client owns it
    HttpClient client(std::move(owned));
    HttpRequest request = MustRequest("GET", "https://api.example/start");
    request.header.Set("Cookie", "session=1");
    ASSERT_TRUE(client.Do(request)) << c.location;
    ASSERT_EQ(transport.requests.size(), 2u);
    const Header& sent = transport.requests[1].header;
    EXPECT_EQ(sent.Has("Authorization"), c.kept) << c.location;
    EXPECT_EQ(sent.Has("Cookie"), c.kept) << c.location;
    EXPECT_EQ(sent.Get("Content-Type"), "application/json") << "other headers always follow";
  }
}

TEST(HttpClientTest, RedirectAnswersThatCannotBeFollowed) {
  // No Location: the answer itself is the outcome.
  auto no_location = std::make_unique<FakeTransport>(
      [](const HttpRequest&) { return errors::Expected<HttpResponse>(MakeResponse(302, "moved")); });
  // The client is a temporary that lives until the end of the full expression, so Do completes
  // before the client and its transport are destroyed.
  auto response = HttpClient(std::move(no_location)).Do(MustRequest("GET", "https://api.example/start"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status_code, 302);
  EXPECT_EQ(response->body, "moved");

  struct Case {
    const char* location;
    const char* message;
  };
  // Errors start with the method in the form "Get" and the quoted original URL. starts_with is
  // used because text may follow the quoted prefix.
  for (const Case& c : {
           Case{"http://bad host/", "Get \"https://api.example/start\": failed to parse Location header"},
           Case{"ftp://files.example/x",
                "Get \"https://api.example/start\": redirect to unsupported protocol scheme \"ftp\""},
       }) {
    auto result =
        HttpClient(RedirectOnce(302, c.location)).Do(MustRequest("GET", "https://api.example/start"));
    ASSERT_FALSE(result) << c.location;
    EXPECT_EQ(result.error().GetKind(), errors::Kind::kTransport);
    EXPECT_TRUE(result.error().Message().starts_with(c.message)) << result.error().Message();
  }

  // A streamed body cannot be sent twice: the 307 answer is returned rather than an empty resend.
  auto owned = RedirectOnce(307, "/landing");
  const FakeTransport& transport = *owned;  // the client owns it
  HttpRequest streamed = MustRequest("PUT", "https://api.example/start");
  // The client returns the 307 itself and sends no second request, so the transport records only
  // one request.
  streamed.body_stream = std::make_shared<std::istringstream>("icon bytes");
  streamed.content_length = -1;
  HttpClient client(std::move(owned));
  auto kept = client.Do(streamed);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->status_code, 307);
  EXPECT_EQ(transport.requests.size(), 1u);
}

TEST(HttpClientTest, TimeLimitBecomesADeadlineSharedByEveryHop) {
  auto owned = RedirectOnce(302, "/landing");
  const FakeTransport& transport = *owned;  // the client owns it
  // The 30-second limit becomes one time point, computed once when Do is called. Both hops carry
  // that same deadline instead of each hop getting its own 30 seconds.
  HttpClient client(std::move(owned), std::chrono::seconds(30));
  auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.Do(MustRequest("GET", "https://api.example/start")));
  ASSERT_EQ(transport.requests.size(), 2u);
  ASSERT_TRUE(transport.requests[0].deadline);
  EXPECT_EQ(transport.requests[0].deadline, transport.requests[1].deadline);
  EXPECT_GT(*transport.requests[0].deadline, before);

  auto unlimited = RedirectOnce(302, "/landing");
  const FakeTransport& plain = *unlimited;  // the client owns it
  HttpClient no_limit(std::move(unlimited));
  // The request starts at /landing, which the handler answers with 200, so there is one hop and
  // only requests[0] exists.
  ASSERT_TRUE(no_limit.Do(MustRequest("GET", "https://api.example/landing")));
  EXPECT_FALSE(plain.requests[0].deadline) << "no limit, no deadline";
}

// Real exchanges: 127.0.0.1 and localhost name the same server but are two hosts.
class HttpClientServerTest : public ::testing::Test {
 protected:
  // All handlers are registered before Start. /loop redirects to itself and counts each visit.
  // /to-other points at the same port under the name localhost, which the client treats as another
  // host.
  void SetUp() override {
    server_.server().Get("/landing", [this](const httplib::Request& req, httplib::Response& res) {
      landing_authorization_.push_back(req.get_header_value("Authorization"));
      res.set_content("landed", "text/plain");
    });
    server_.server().Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      ++loop_hits_;
      res.status = 302;
      res.set_header("Location", "/loop");
    });
    server_.server().Get("/to-same", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "/landing");
    });
    server_.server().Get("/to-other", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "http://localhost:" + std::to_string(server_.port()) + "/landing");
    });
    server_.Start();
  }

  errors::Expected<HttpResponse> Get(const std::string& path) {
    auto request = NewHttpRequest("GET", server_.url() + path);
    EXPECT_TRUE(request);
    request->header.Set("Authorization", "bearer secret");
    return client_.Do(*request);
  }

  tools::LocalServer server_;
  // server_ is declared before client_, so the server is constructed first and destroyed last.
  HttpClient client_{std::make_unique<CurlTransport>()};
  std::vector<std::string> landing_authorization_;
  int loop_hits_ = 0;
};

TEST_F(HttpClientServerTest, FollowsRedirectsAndDropsCredentialsForAnotherHost) {
  auto same = Get("/to-same");
  ASSERT_TRUE(same) << same.error().Message();
  EXPECT_EQ(same->body, "landed");
  auto other = Get("/to-other");
  ASSERT_TRUE(other) << other.error().Message();
  EXPECT_EQ(other->body, "landed");
  // landing_authorization_ gets one entry per visit. The same-host hop keeps the bearer token, and
  // the other-host hop arrives without one, which get_header_value reports as "".
  EXPECT_EQ(landing_authorization_, (std::vector<std::string>{"bearer secret", ""}));
}

TEST_F(HttpClientServerTest, StopsAfterTenRedirects) {
  auto response = Get("/loop");
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
  EXPECT_EQ(response.error().Message(), "Get \"" + server_.url() + "/loop\": stopped after 10 redirects");
  // There are 11 hits: the first request plus ten followed redirects. The eleventh Location is not
  // followed, and the error names the original URL.
  EXPECT_EQ(loop_hits_, 11) << "the first request and ten redirects";
}

}  // namespace
}  // namespace offerdesk::common::http
