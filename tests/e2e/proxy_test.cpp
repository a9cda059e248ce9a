// Commands through an HTTP proxy named by the standard variables: a plain request goes to the
// proxy in absolute form, an https one through a CONNECT tunnel, both with the proxy URL's
// credentials sent up front, which no message ever shows; no_proxy sends its hosts direct.
// Clients never send a loopback request through a proxy, so the service is named by a host name
// that only the proxy resolves.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/helpers/base64.h"
#include "e2e/forward_proxy.h"
#include "e2e/sandbox_fixture.h"
#include "throwaway_ca.h"

namespace offerdesk::testing {
namespace {

constexpr char kUser[] = "proxy-user";
constexpr char kPassword[] = "Pr0xy-pa55";
constexpr char kListing[] = "Listing Orrivan public service offerings...\n";
constexpr char kListPath[] = "/rest/v2/services?inline-relations-depth=1";

bool Shows(const ProcessResult& r, const std::string& text) {
  return r.out.find(text) != std::string::npos || r.err.find(text) != std::string::npos;
}

// Over plain HTTP (false) and over HTTPS (true).
class ProxyTest : public SandboxTest, public ::testing::WithParamInterface<bool> {
 protected:
  tools::CatalogServiceOptions ServiceOptions() override {
    tools::CatalogServiceOptions options;
    options.https = GetParam();
    return options;
  }

  // Wine's limits, not Windows': its WinHTTP puts no proxy credentials on a CONNECT, copies the
  // request's own headers (the access token) onto it, and writes the tunnelled request line in
  // absolute form, which the service does not serve. Only the CONNECT itself is checked there.
  static bool WineTunnel() { return GetParam() && TestsTheWindowsBuild(); }

  // The proxy, which knows where the service's name leads and wants the test's credentials
  // (except from wine's tunnel, which cannot send them).
  static ForwardProxyOptions ProxyOptions() {
    ForwardProxyOptions options;
    options.hosts[tools::kProxiedHostName] = "127.0.0.1";
    if (!WineTunnel()) options.required_authorization = Credentials();
    return options;
  }
  static std::string Credentials() {
    return "Basic " + common::helpers::Base64Encode(std::string(kUser) + ":" + kPassword);
  }

  // The console API by the name only the proxy resolves.
  std::string Console() const {
    const std::string url = service_->console_url();
    const std::size_t host = url.find("//") + 2;
    return url.substr(0, host) + tools::kProxiedHostName + url.substr(url.rfind(':'));
  }
  std::string Port() const {
    const std::string url = service_->console_url();
    return url.substr(url.rfind(':') + 1);
  }
  // The variable that names the proxy for the console's scheme, and the one for the other.
  static std::string ProxyVariable() { return GetParam() ? "https_proxy" : "http_proxy"; }
  static std::string OtherProxyVariable() { return GetParam() ? "http_proxy" : "https_proxy"; }
};

TEST_P(ProxyTest, TheListingComesThroughTheProxyWhichGetsTheCredentials) {
  const auto direct = RunCatalog({"service-offerings"});
  ASSERT_EQ(direct.status, 0) << direct.out << direct.err;
  const std::vector<std::string> sent = CatalogRequests();
  ASSERT_FALSE(sent.empty());
  service_->ResetCounts();
  ForwardProxy proxy(ProxyOptions());

  const auto r = RunCatalog({"service-offerings"},
                            {{"CONSOLE_API_ENDPOINT", Console()},
                             {ProxyVariable(), proxy.url(kUser, kPassword)},
                             // The other scheme's proxy is never used.
                             {OtherProxyVariable(), "http://127.0.0.1:" + std::to_string(ClosedPort())}});

  std::vector<std::string> expected;
  if (GetParam()) {
    // One connection to the console, tunnelled.
    expected.push_back("CONNECT " + std::string(tools::kProxiedHostName) + ":" + Port() + " HTTP/1.1");
  } else {
    for (const std::string& request : sent) {
      const std::size_t space = request.find(' ');
      expected.push_back(request.substr(0, space) + " " + Console() + request.substr(space + 1) +
                         " HTTP/1.1");
    }
  }
  std::vector<std::string> lines;
  for (const ProxiedRequest& request : proxy.requests()) lines.push_back(request.line);
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(Shows(r, kPassword));
  if (WineTunnel()) return;

  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, direct.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(CatalogRequests(), sent) << "the service gets what it got without a proxy";
  const std::string token = service_->access_token().substr(std::string("bearer ").size());
  for (const ProxiedRequest& request : proxy.requests()) {
    EXPECT_EQ(request.authorization, Credentials()) << request.line;
    // What goes to the service through the tunnel is the service's alone.
    if (GetParam()) {
      EXPECT_EQ(request.head.find(token), std::string::npos) << request.head;
    }
  }
}

TEST_P(ProxyTest, NoProxyNamingTheServiceSendsItsRequestsDirect) {
  struct Case {
    std::string no_proxy;
    bool direct;
  };
  const Case cases[] = {
      {tools::kProxiedHostName, true},
      {".sandbox.test", true},  // a domain: every name in it
      {"  elsewhere.test , CATALOG.sandbox.test ", true},
      {"*", true},
      {"elsewhere.test,sandbox.test.example,talog.sandbox.test", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("no_proxy=" + c.no_proxy);
    ForwardProxy proxy(ProxyOptions());

    const auto r = RunCatalog({"service-offerings"}, {{"CONSOLE_API_ENDPOINT", Console()},
                                                      {ProxyVariable(), proxy.url(kUser, kPassword)},
                                                      {"no_proxy", c.no_proxy}});

    if (c.direct) {
      // Only the proxy knows the name: looked up here, it leads nowhere.
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, std::string(kListing) + "FAILED\nGet \"" + Console() + kListPath +
                           "\": the host name \"" + tools::kProxiedHostName + "\" could not be resolved\n\n");
      EXPECT_TRUE(proxy.requests().empty()) << proxy.requests().front().line;
    } else {
      EXPECT_FALSE(proxy.requests().empty());
      if (!WineTunnel()) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
      }
    }
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(Shows(r, kPassword));
  }
}

TEST_P(ProxyTest, AProxyThatIsNotListeningIsAClearFailure) {
  const std::string port = std::to_string(ClosedPort());

  const auto r = RunCatalog({"service-offerings"}, {{"CONSOLE_API_ENDPOINT", Console()},
                                                    {ProxyVariable(), "http://" + std::string(kUser) + ":" +
                                                                          kPassword + "@127.0.0.1:" + port}});

  EXPECT_EQ(r.status, 1);
  // Never the service's address: WinHTTP's message names the proxy's, libcurl's none when the
  // proxy refused.
  const std::string reason = TestsTheWindowsBuild()
                                 ? "could not connect to 127.0.0.1 port " + port +
                                       ": no server is listening there, or it cannot be reached"
                                 : "connection refused: no server is listening there";
  EXPECT_EQ(r.out,
            std::string(kListing) + "FAILED\nGet \"" + Console() + kListPath + "\": " + reason + "\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(Shows(r, kPassword));
}

TEST_P(ProxyTest, AProxyThatRefusesTheCredentialsIsAClearFailure) {
  if (WineTunnel()) GTEST_SKIP() << "wine's tunnel sends no proxy credentials to refuse";
  ForwardProxy proxy(ProxyOptions());
  const std::string wrong = "Wr0ng-pa55";

  const auto r = RunCatalog({"service-offerings"}, {{"CONSOLE_API_ENDPOINT", Console()},
                                                    {ProxyVariable(), proxy.url(kUser, wrong)}});

  EXPECT_EQ(r.status, 1);
  // The proxy's refusal is named by its status, whatever words each transport puts around it.
  EXPECT_TRUE(r.out.starts_with(std::string(kListing) + "FAILED\n")) << r.out;
  EXPECT_NE(r.out.find("407"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(Shows(r, wrong));
  EXPECT_EQ(service_->requests().size(), 0u) << "nothing reached the service";
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, ProxyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Https" : "Http";
                         });

}  // namespace
}  // namespace offerdesk::testing
