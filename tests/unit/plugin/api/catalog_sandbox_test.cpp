// The catalog client against the local catalog service over real HTTP and HTTPS: the whole road
// of a request (endpoints, detection, token refresh stored in the login file) and how many
// connections it opens per host.
#include <gtest/gtest.h>

#include "catalog_service.h"
#include "common/json/json_reader.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/terminal/color.h"
#include "common/plugin/plugin_context.h"
#include "plugin/api/catalog.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::plugin::api {
namespace {

using tools::CatalogService;
using tools::CatalogServiceOptions;
using tools::Listener;

class CatalogAgainstSandboxTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    CatalogServiceOptions options;
    options.https = GetParam();
    service_ = std::make_unique<CatalogService>(options);
    service_->Start();

    env_.Set("ORRIVAN_HOME", home_.str()).Set("CF_HOME", home_.str()).Set("HOME", home_.str());
    for (const char* proxy :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      env_.Unset(proxy);
    }
    env_.Unset("ORRIVAN_TRACE").Unset(std::string(kServiceBrokerEndpointEnvironmentVariable));
    env_.Set(std::string(kConsoleApiEndpointEnvironmentVariable), service_->console_url());
    env_.Set(std::string(kBSSCatalogApiEndpointEnvironmentVariable), service_->provisioning_url());
    if (options.https) env_.Set("SSL_CERT_FILE", service_->ca_file().string());

    testing::WriteFile(home_ / ".cf" / "config.json",
                       nlohmann::json{{"ConfigVersion", 3},
                                      {"Target", "https://api.sandbox.example"},
                                      {"ApiVersion", "2.128.0"},
                                      {"UaaEndpoint", service_->token_url()},
                                      {"AccessToken", service_->access_token()},
                                      {"RefreshToken", service_->refresh_token()}}
                           .dump());
    config_ = common::configuration::NewCoreConfig(
        [](const common::errors::Error& error) { FAIL() << "configuration: " << error.Message(); });
    context_ = common::plugin::NewPluginContext("offerdesk", config_);
    repository_ = NewCatalogRepository(config_, *context_);
    service_->ResetCounts();
  }

  void TearDown() override {
    // The client's kept-alive connections close with it, so the service need not wait them out.
    repository_.reset();
    service_->Stop();
  }

  nlohmann::json LoginFile() const {
    return common::json::Parse(testing::ReadFile(home_ / ".cf" / "config.json")).value();
  }

  testing::TempDir home_;
  testing::ScopedEnv env_;
  std::unique_ptr<CatalogService> service_;
  std::shared_ptr<common::configuration::ReadWriter> config_;
  std::unique_ptr<common::plugin::PluginContext> context_;
  std::unique_ptr<CatalogRepository> repository_;
};

TEST_P(CatalogAgainstSandboxTest, BrokerLifecycleOnTheDetectedBackEnd) {
  ASSERT_TRUE(repository_->IsBSSEnabled());
  const nlohmann::json broker = {{"name", "it broker+1"},
                                 {"broker_url", "https://broker.example.com"},
                                 {"auth_username", "admin"},
                                 {"auth_password", "s3cret"},
                                 {"visibilities", {{{"organization_name", "sandbox-org"}}}}};
  auto created = repository_->CreateServiceBroker(broker, false);
  ASSERT_TRUE(created) << created.error().Message();

  auto found = repository_->FindServiceBrokerByName("it broker+1");
  ASSERT_TRUE(found) << found.error().Message();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->URL, "https://broker.example.com");

  ASSERT_TRUE(repository_->DeleteServiceBroker("it broker+1"));
  auto gone = repository_->FindServiceBrokerByName("it broker+1");
  ASSERT_TRUE(gone) << gone.error().Message();
  EXPECT_FALSE(gone->has_value());
}

TEST_P(CatalogAgainstSandboxTest, OfferingsAndTemplatesComeBackDecoded) {
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_TRUE(offerings) << offerings.error().Message();
  EXPECT_EQ(offerings->size(), 12u);
  auto found = repository_->FindServiceOfferingByLabel("画像認識");
  ASSERT_TRUE(found) << found.error().Message();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->Entity.Label, "画像認識");

  auto templates = repository_->GetTemplateRegistries();
  ASSERT_TRUE(templates) << templates.error().Message();
  EXPECT_TRUE(templates->contains("データ分析-notebook"));
}

// An expired token is refreshed once through the token endpoint, both new tokens land in the
// login file, and the request is sent again on the console's kept-alive connection.
TEST_P(CatalogAgainstSandboxTest, ExpiredTokenIsRefreshedOnceAndStored) {
  service_->ExpireAccessTokens();
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_TRUE(offerings) << offerings.error().Message();
  EXPECT_EQ(offerings->size(), 12u);

  const auto login = LoginFile();
  EXPECT_EQ(login["AccessToken"], service_->access_token());
  EXPECT_EQ(login["RefreshToken"], service_->refresh_token());

  const auto console = service_->counts(Listener::kConsole);
  EXPECT_EQ(console.requests, 2);
  EXPECT_EQ(console.connections, 1);
  const auto token = service_->counts(Listener::kToken);
  EXPECT_EQ(token.requests, 1);
  EXPECT_EQ(token.connections, 1);
}

// A refresh token the authorisation server refuses: the user is told to log in again, nothing
// is resent and the stored tokens stay.
TEST_P(CatalogAgainstSandboxTest, RefusedRefreshAsksToLogInAgain) {
  config_->SetRefreshToken("revoked");
  service_->ExpireAccessTokens();
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_FALSE(offerings);
  const std::string text = common::terminal::Decolorize(offerings.error().Message());
  EXPECT_EQ(text.rfind("\nYour login state has expired. Use '", 0), 0u) << text;
  EXPECT_NE(text.find(" login' to relogin and try again.\n"), std::string::npos) << text;
  EXPECT_EQ(service_->counts(Listener::kConsole).requests, 1);
  EXPECT_EQ(LoginFile()["RefreshToken"], "revoked");
}

// Detections and requests of one repository share one connection per host.
TEST_P(CatalogAgainstSandboxTest, OneConnectionPerHost) {
  ASSERT_TRUE(repository_->FindServiceBrokerByName("sandbox-data-broker"));
  ASSERT_TRUE(repository_->IsBSSEnabled());
  ASSERT_TRUE(repository_->GetServiceOfferings());
  ASSERT_TRUE(repository_->GetTemplateRegistries());

  const auto provisioning = service_->counts(Listener::kProvisioning);
  EXPECT_EQ(provisioning.requests, 3);  // detection, the broker, detection again
  EXPECT_EQ(provisioning.connections, 1);
  const auto console = service_->counts(Listener::kConsole);
  EXPECT_EQ(console.requests, 2);
  EXPECT_EQ(console.connections, 1);
  EXPECT_EQ(service_->counts(Listener::kToken).connections, 0);
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, CatalogAgainstSandboxTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Https" : "Http";
                         });

}  // namespace
}  // namespace offerdesk::plugin::api
