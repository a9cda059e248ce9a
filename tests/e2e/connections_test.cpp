// Every command keeps to one connection per host it talks to (console API, provisioning catalog,
// authorisation server), over HTTP and HTTPS, a token renewal and a detection included: the
// sandbox tells its listeners' connections apart and counts them.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

using tools::Listener;

class ConnectionsTest : public SandboxTest, public ::testing::WithParamInterface<bool> {
 protected:
  tools::CatalogServiceOptions ServiceOptions() override {
    tools::CatalogServiceOptions options;
    options.https = GetParam();
    return options;
  }
};

// What the service is switched to before a step.
enum class Before { kNothing, kExpireToken, kProvisioningOff };

struct Step {
  std::vector<std::string> args;
  std::set<Listener> hosts;  // the listeners the command talks to
  Before before = Before::kNothing;
};

TEST_P(ConnectionsTest, EveryCommandOpensOneConnectionPerHost) {
  const std::string broker = (home_ / "broker.json").string();
  const std::string update = (home_ / "broker-update.json").string();
  const std::string document =
      R"({"name": "conn-broker", "broker_url": "https://conn-broker.example.com/v2",
          "auth_username": "admin", "auth_password": "s3cret",
          "visibilities": [{"organization_name": "sandbox-org"}]})";
  WriteFile(broker, document);
  WriteFile(update, R"({"name": "conn-broker", "broker_url": "https://conn-broker.example.com/v3",
                        "auth_username": "admin", "auth_password": "s3cret",
                        "visibilities": [{"organization_name": "sandbox-org"}]})");
  const std::set<Listener> console = {Listener::kConsole};
  const std::set<Listener> provisioning = {Listener::kProvisioning};

  // In order: later steps find what earlier ones made.
  const Step steps[] = {
      {{"console-api", service_->console_url()}, console},
      {{"service-broker-create", broker}, provisioning},
      {{"service-broker", "conn-broker"}, provisioning},
      {{"service-broker-update", "conn-broker", update}, provisioning},
      {{"service-offerings"}, console},
      {{"service-offerings", "-d"}, console},
      {{"service-offering", "postgresql"}, console},
      {{"service-offering-delete", "-f", "mail-relay"}, console},
      {{"template-registry"}, console},
      {{"template-register", "conn-template", "https://templates.example.com/conn.json"}, console},
      {{"template-deregister", "-f", "conn-template"}, console},
      {{"service-broker-delete", "-f", "conn-broker"}, provisioning},
      // Detection on the provisioning catalog, the broker from the console API.
      {{"service-broker", "sandbox-data-broker"},
       {Listener::kConsole, Listener::kProvisioning},
       Before::kProvisioningOff},
      // A 401, one renewal at the authorisation server, the request again.
      {{"service-offerings"}, {Listener::kConsole, Listener::kToken}, Before::kExpireToken},
      {{"service-broker", "sandbox-data-broker"},
       {Listener::kProvisioning, Listener::kToken},
       Before::kExpireToken},
  };
  for (const Step& step : steps) {
    std::string line;
    for (const auto& arg : step.args) line += arg + " ";
    SCOPED_TRACE(line);
    service_->SetProvisioning(step.before == Before::kProvisioningOff ? tools::ProvisioningMode::kOff
                                                                      : tools::ProvisioningMode::kOn);
    if (step.before == Before::kExpireToken) service_->ExpireAccessTokens();
    service_->ResetCounts();

    const auto r = RunCatalog(step.args);

    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (Listener listener : {Listener::kConsole, Listener::kProvisioning, Listener::kToken}) {
      SCOPED_TRACE(std::string(tools::ListenerName(listener)));
      const auto counts = service_->counts(listener);
      const bool used = step.hosts.contains(listener);
      EXPECT_EQ(counts.requests > 0, used) << counts.requests << " requests";
      EXPECT_EQ(counts.connections, used ? 1 : 0) << counts.requests << " requests";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, ConnectionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Https" : "Http";
                         });

}  // namespace
}  // namespace offerdesk::testing
