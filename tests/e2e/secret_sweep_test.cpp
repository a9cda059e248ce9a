// Every command, traced to standard error and to a file, with secrets planted wherever a user
// or the service puts them: the access and refresh tokens (renewed before each command, so the
// renewal runs too), a broker password typed as JSON text and one read from a file, and
// passwords in the user part of every endpoint. None of them shows, anywhere.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;

constexpr char kTextPassword[] = "Text-Pa55-sw33p-Br0ker";
constexpr char kFilePassword[] = "File-Pa55-sw33p-Br0ker";
constexpr char kConsolePassword[] = "Console-Pa55-sw33p";
constexpr char kProvisioningPassword[] = "Provisioning-Pa55-sw33p";
constexpr char kUaaPassword[] = "Uaa-Pa55-sw33p";
constexpr char kTemplateUrlPassword[] = "Template-Pa55-sw33p";

// "http://127.0.0.1:1234" with "user:<password>@" in front of the host.
std::string WithPassword(const std::string& url, const std::string& password) {
  const size_t authority = url.find("//") + 2;
  return url.substr(0, authority) + "user:" + password + "@" + url.substr(authority);
}

class SecretSweepTest : public SandboxTest {
 protected:
  // The tokens the service issued so far: whole, and the random last part of the access token
  // alone, so that a token shown cut short is caught too.
  void CollectTokens() {
    const std::string access = service_->access_token().substr(7);
    secrets_.insert(access);
    secrets_.insert(access.substr(access.rfind('.') + 1));
    secrets_.insert(service_->refresh_token());
  }

  void ExpectNoSecretIn(const std::string& where, const std::string& text) {
    for (const std::string& secret : secrets_) {
      EXPECT_EQ(text.find(secret), std::string::npos) << "\"" << secret << "\" in " << where << ":\n" << text;
    }
  }

  std::set<std::string> secrets_ = {kTextPassword,         kFilePassword, kConsolePassword,
                                    kProvisioningPassword, kUaaPassword,  kTemplateUrlPassword};
};

TEST_F(SecretSweepTest, NoCommandShowsASecretEvenWhenTracing) {
  CollectTokens();
  WriteLogin(SandboxLoginMembers(WithPassword(service_->token_url(), kUaaPassword), service_->access_token(),
                                 service_->refresh_token()));
  const std::string console = WithPassword(service_->console_url(), kConsolePassword);
  const std::string trace_file = (home_ / "trace.log").string();
  const std::string broker_file = (home_ / "broker.json").string();

  // Once tracing to standard error, once to a file; each pass makes and removes its own broker
  // and template.
  for (const std::string& trace : {std::string("true"), trace_file}) {
    const bool to_file = trace != "true";
    SCOPED_TRACE(to_file ? "trace to a file" : "trace to standard error");
    const std::string n = to_file ? "2" : "1";
    const std::string broker = "sweep-broker-" + n;
    const std::string document_start =
        R"({"name": ")" + broker +
        R"(", "broker_url": "https://sweep.example.com/v2", "auth_username": "admin", )"
        R"("visibilities": [{"organization_name": "sandbox-org"}], "auth_password": ")";
    WriteFile(broker_file, document_start + kFilePassword + "\"}");
    const Env env = {
        {"ORRIVAN_TRACE", trace},
        {"CONSOLE_API_ENDPOINT", console},
        {"BSS_CATALOG_API_ENDPOINT", WithPassword(service_->provisioning_url(), kProvisioningPassword)}};

    const std::vector<std::vector<std::string>> commands = {
        {"console-api", console},
        {"console-api"},
        {"service-broker-create", document_start + kTextPassword + "\"}"},
        {"service-broker-update", broker, broker_file},
        {"service-broker", broker},
        {"service-offerings", "-d"},
        {"service-offering", "postgresql"},
        {"service-offering-delete", "-f", to_file ? "metrics" : "mail-relay"},
        {"template-registry"},
        {"template-register", "sweep-template-" + n,
         WithPassword("https://templates.example.com/sweep.json", kTemplateUrlPassword)},
        {"template-deregister", "-f", "sweep-template-" + n},
        {"service-broker-delete", "-f", broker},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0]);
      // Every command but console-api meets a 401 first and renews the tokens.
      service_->ExpireAccessTokens();
      const std::size_t traced_before = std::filesystem::exists(trace_file) ? ReadFile(trace_file).size() : 0;

      const int renewals = service_->counts(tools::Listener::kToken).requests;
      const auto r = RunCatalog(args, env);
      CollectTokens();

      EXPECT_EQ(r.status, 0) << r.out << r.err;
      const std::string traced = to_file ? ReadFile(trace_file).substr(traced_before) : r.err;
      // The exchanges were traced, so the absence of the secrets means something (showing the
      // stored console endpoint sends nothing).
      if (args.size() > 1 || args[0] != "console-api") {
        EXPECT_NE(traced.find("REQUEST: ["), std::string::npos) << traced;
        EXPECT_NE(traced.find("RESPONSE: ["), std::string::npos) << traced;
      }
      // The refresh form went out (console-api probes a page that needs no token).
      EXPECT_EQ(service_->counts(tools::Listener::kToken).requests - renewals,
                args[0] == "console-api" ? 0 : 1);
      ExpectNoSecretIn("standard output", r.out);
      ExpectNoSecretIn("standard error", r.err);
      ExpectNoSecretIn("the trace", traced);
    }
  }
  // Tokens issued by later renewals are checked against the whole file once more.
  ExpectNoSecretIn("the trace file", ReadFile(trace_file));
}

}  // namespace
}  // namespace offerdesk::testing
