// What a user reads when the network, the catalog service or the authorisation server fails
// under a command: one clear message on standard output, exit status 1, and never a token or a
// password, not even the one in an endpoint's user part.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;
using tools::Fault;
using tools::FaultKind;
using tools::Listener;

constexpr char kListing[] = "Listing Orrivan public service offerings...\n";
constexpr char kListPath[] = "/rest/v2/services?inline-relations-depth=1";
// Planted in the user part of the endpoints: every message shows it as "xxxxx".
constexpr char kUrlPassword[] = "Url-Pa55-n3tF4ult";

// "http://127.0.0.1:1234" with a user and the planted password: "http://who:<password>@127.0.0.1:1234".
std::string WithPassword(const std::string& url, const std::string& user) {
  const size_t authority = url.find("//") + 2;
  return url.substr(0, authority) + user + ":" + kUrlPassword + "@" + url.substr(authority);
}

std::string Masked(const std::string& url, const std::string& user) {
  const size_t authority = url.find("//") + 2;
  return url.substr(0, authority) + user + ":xxxxx@" + url.substr(authority);
}

class NetworkFaultsTest : public SandboxTest {
 protected:
  // The login with the service's current tokens, or the given ones, and the token endpoint
  // named with a password in its user part.
  void Login(const std::string& uaa, const std::string& access, const std::string& refresh) {
    WriteLogin(SandboxLoginMembers(uaa, access, refresh));
  }
  void Login() {
    Login(WithPassword(service_->token_url(), "uaa"), service_->access_token(), service_->refresh_token());
  }
};

TEST_F(NetworkFaultsTest, EachFaultEndsWithAClearMessageStatusOneAndNoSecret) {
  // A second service, over HTTPS with a CA nobody trusts.
  tools::CatalogServiceOptions tls_options;
  tls_options.https = true;
  tools::CatalogService tls_service(tls_options);
  tls_service.Start();
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
  const std::string console = WithPassword(service_->console_url(), "catalog");
  const std::string shown_console = Masked(service_->console_url(), "catalog");
  const std::string shown_token = Masked(service_->token_url(), "uaa");
  auto failed = [](const std::string& message) { return std::string(kListing) + "FAILED\n" + message; };
  auto refresh_failed = [&](const std::string& cause) {
    return failed("\nAuthentication failed. Unable to refresh auth token: " + cause);
  };
  // Wine's secure channel reports a certificate it does not trust as a failed handshake.
  const std::string untrusted = TestsTheWindowsBuild() ? "the TLS handshake with the server failed ("
                                                       : "the server's TLS certificate is not trusted (";
  // WinHTTP does not tell a refused connection from one that cannot be made.
  const std::string closed_port = closed.substr(closed.rfind(':') + 1);
  const std::string refused =
      TestsTheWindowsBuild()
          ? "could not connect to 127.0.0.1 port " + closed_port +
                ": no server is listening there, or it cannot be reached"
          : "connection refused by 127.0.0.1 port " + closed_port + ": no server is listening there";

  struct Case {
    std::string what;
    std::function<void()> before;  // switches the service, rewrites the login or the configuration
    Env env;
    std::string out;
    bool whole;  // `out` is all of standard output, not its start (the rest varies from run to run)
  };
  const Case cases[] = {
      {"connection refused",
       [] {},
       {{"CONSOLE_API_ENDPOINT", WithPassword(closed, "catalog")}},
       failed("Get \"" + Masked(closed, "catalog") + kListPath + "\": " + refused + "\n\n"),
       true},
      {"host name not found",
       [] {},
       {{"CONSOLE_API_ENDPOINT", WithPassword("http://catalog.invalid", "catalog")}},
       failed("Get \"http://catalog:xxxxx@catalog.invalid" + std::string(kListPath) +
              "\": the host name \"catalog.invalid\" could not be resolved\n\n"),
       true},
      {"certificate not trusted",
       [] {},
       {{"CONSOLE_API_ENDPOINT", tls_service.console_url()}, {"SSL_CERT_FILE", std::nullopt}},
       failed("Get \"" + tls_service.console_url() + kListPath + "\": " + untrusted),
       false},
      {"5xx with a message",
       [this] {
         service_->SetFault(Fault{FaultKind::kError, 503});
       },
       {},
       failed("The catalog service failed (status 503); try again later.\n\n"),
       true},
      {"5xx from a gateway",
       [this] {
         service_->SetFault(Fault{FaultKind::kErrorText, 502});
       },
       {},
       failed(
           "Error response from server. Status code: 502; message: <html><head><title>502</title></head>"
           "<body><h1>Service unavailable</h1><p>The gateway could not reach the service.</p></body></html>\n"
           "\n"),
       true},
      {"garbage",
       [this] { service_->SetFault(Fault{FaultKind::kGarbage}); },
       {},
       failed("parse error at line 1, column 1: syntax error while parsing value - invalid literal\n\n"),
       true},
      {"empty body",
       [this] { service_->SetFault(Fault{FaultKind::kEmpty}); },
       {},
       failed("empty response body\n\n"),
       true},
      {"connection closed mid-body",
       [this] { service_->SetFault(Fault{FaultKind::kCut}); },
       {},
       failed("Get \"" + shown_console + kListPath +
              "\": the connection closed before the whole answer arrived (transfer closed with "),
       false},
      {"no answer within HTTPTimeout",
       [this] {
         WriteFile(CoreConfigPath(), "{\"HTTPTimeout\": 2}");
         service_->SetFault(Fault{FaultKind::kHang});
       },
       {},
       failed("Get \"" + shown_console + kListPath +
              "\": timed out: no answer came within the time limit of 2 s\n\n"),
       true},
      // An expired access token whose renewal fails: nothing is sent again.
      {"refresh answered 500",
       [this] {
         service_->ExpireAccessTokens();
         service_->SetFault(Fault{FaultKind::kError, 500, {Listener::kToken}});
       },
       {},
       refresh_failed(
           "Error response from server. Status code: 500; message: {\"status\":500,\"statusCode\":500,"
           "\"message\":\"The catalog service failed (status 500); try again later.\"}. Try again "
           "later.\n\n\n"),
       true},
      {"refresh answered garbage",
       [this] {
         service_->ExpireAccessTokens();
         service_->SetFault(Fault{FaultKind::kGarbage, 500, {Listener::kToken}});
       },
       {},
       refresh_failed(
           "parse error at line 1, column 1: syntax error while parsing value - invalid literal. Try again "
           "later.\n\n\n"),
       true},
      {"refresh cut short",
       [this] {
         service_->ExpireAccessTokens();
         service_->SetFault(Fault{FaultKind::kCut, 500, {Listener::kToken}});
       },
       {},
       refresh_failed(
           "Post \"" + shown_token +
           "/oauth/token\": the connection closed before the whole answer arrived (transfer closed "
           "with "),
       false},
      {"authorisation server refuses connections",
       [&] {
         service_->ExpireAccessTokens();
         Login(WithPassword(closed, "uaa"), service_->access_token(), service_->refresh_token());
       },
       {},
       refresh_failed("Post \"" + Masked(closed, "uaa") + "/oauth/token\": " + refused +
                      ". Try again later.\n\n\n"),
       true},
      {"refresh token refused",
       [&] {
         service_->ExpireAccessTokens();
         Login(WithPassword(service_->token_url(), "uaa"), service_->access_token(), "Refresh-Unkn0wn-t0ken");
       },
       {},
       failed("\nYour login state has expired. Use '"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_->SetFault({});
    std::filesystem::remove(CoreConfigPath());
    Login();
    c.before();
    const auto login = nlohmann::json::parse(ReadFile(LoginFilePath()));
    const std::string secrets[] = {login.value("AccessToken", "").substr(7), login.value("RefreshToken", ""),
                                   kUrlPassword};
    Env env = {{"CONSOLE_API_ENDPOINT", console}};
    for (const auto& [name, value] : c.env) env[name] = value;

    const auto r = RunCatalog({"service-offerings"}, env);

    EXPECT_EQ(r.status, 1) << r.out << r.err;
    if (c.whole) {
      EXPECT_EQ(r.out, c.out);
    } else {
      EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    }
    EXPECT_EQ(r.err, "");
    for (const std::string& secret : secrets) {
      EXPECT_EQ(r.out.find(secret), std::string::npos) << secret << " shown in " << r.out;
    }
  }
  service_->SetFault({});
  tls_service.Stop();
  Login();
  EXPECT_EQ(RunCatalog({"service-offerings"}, {{"CONSOLE_API_ENDPOINT", console}}).status, 0)
      << "with the faults gone, the same command works";
}

// An answer larger than offerdesk accepts, from the catalog service (a success or an error) or
// from the authorisation server, ends the command with the limit named, status 1 and nothing
// shown of what arrived.
TEST_F(NetworkFaultsTest, AnAnswerTooLargeEndsWithTheLimitNamed) {
  const std::string console = service_->console_url() + kListPath;
  const std::string too_large = "the answer is larger than 256 MiB, the most offerdesk accepts; given up";
  const std::string head_too_large =
      "the answer's headers are larger than 256 KiB in all (too many or too long header lines); given up";
  struct Case {
    std::string what;
    Fault fault;
    bool expired;  // the access token has expired: the token server is asked first
    std::string message;
  };
  const Case cases[] = {
      {"a body without end", Fault{FaultKind::kEndless}, false,
       "Get \"" + console + "\": " + too_large + "\n\n"},
      {"an error body without end", Fault{FaultKind::kEndless, 500}, false,
       "Get \"" + console + "\": " + too_large + "\n\n"},
      {"8 GiB announced", Fault{FaultKind::kHugeLength}, false,
       "Get \"" + console + "\": " + too_large + "\n\n"},
      {"a header line of 1 MiB and 1,000 more lines", Fault{FaultKind::kHugeHeader}, false,
       "Get \"" + console + "\": " + head_too_large + "\n\n"},
      {"8 GiB announced by the token server", Fault{FaultKind::kHugeLength, {}, {Listener::kToken}}, true,
       "\nAuthentication failed. Unable to refresh auth token: Post \"" + service_->token_url() +
           "/oauth/token\": " + too_large + ". Try again later.\n\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_->SetFault(c.fault);
    if (c.expired) service_->ExpireAccessTokens();
    Login(service_->token_url(), service_->access_token(), service_->refresh_token());

    const auto r = RunCatalog({"service-offerings"});

    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, std::string(kListing) + "FAILED\n" + c.message);
    EXPECT_EQ(r.err, "");
  }
  service_->SetFault({});
  EXPECT_EQ(RunCatalog({"service-offerings"}).status, 0) << "the service serves the next client";
}

}  // namespace
}  // namespace offerdesk::testing
