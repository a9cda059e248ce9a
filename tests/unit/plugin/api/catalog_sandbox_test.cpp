// The catalog client against the local catalog service over real HTTP and HTTPS: the whole road
// of a request (endpoints, detection, token refresh stored in the login file) and how many
// connections it opens per host.
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "catalog_service.h"
#include "common/json/json_reader.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/terminal/color.h"
#include "common/plugin/plugin_context.h"
#include "plugin/api/catalog.h"
#include "support/login_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::plugin::api {
namespace {

using tools::CatalogService;
using tools::CatalogServiceOptions;
using tools::Listener;

// Each test runs twice, over plain HTTP and over HTTPS, selected by the boolean parameter. SetUp
// starts a new local service for every test, so faults and counts never carry over.
class CatalogAgainstSandboxTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    CatalogServiceOptions options;
    options.https = GetParam();
    service_ = std::make_unique<CatalogService>(options);
    service_->Start();

    // All three home variables point at the temporary directory, so the configuration and login
    // file are read and written there rather than in the real home.
    env_.Set("ORRIVAN_HOME", home_.str()).Set("CF_HOME", home_.str()).Set("HOME", home_.str());
    // Proxy variables are cleared so requests go straight to the local listeners. A proxy would
    // also change the connection counts checked below.
    for (const char* proxy :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      env_.Unset(proxy);
    }
    // The broker endpoint variable starts unset, which leaves the back end to detection. The
    // lifecycle test sets it on each pass.
    env_.Unset("ORRIVAN_TRACE").Unset(std::string(kServiceBrokerEndpointEnvironmentVariable));
    env_.Set(std::string(kConsoleApiEndpointEnvironmentVariable), service_->console_url());
    env_.Set(std::string(kBSSCatalogApiEndpointEnvironmentVariable), service_->provisioning_url());
    // Under HTTPS the client is pointed at the service's own CA file so its certificate can be
    // verified.
    if (options.https) env_.Set("SSL_CERT_FILE", service_->ca_file().string());

    // The login file is written before the configuration is created, so the configuration starts
    // with the service's token URL and both tokens.
    testing::WriteFile(home_ / ".cf" / "config.json",
                       testing::LoginFileText(testing::SandboxLoginMembers(
                           service_->token_url(), service_->access_token(), service_->refresh_token())));
    config_ = common::configuration::NewCoreConfig(
        [](const common::errors::Error& error) { FAIL() << "configuration: " << error.Message(); });
    context_ = common::plugin::NewPluginContext("offerdesk", *config_);
    repository_ = NewCatalogRepository(*config_, *context_);
    // Counts are zeroed after setup, so only traffic from the test body is measured.
    service_->ResetCounts();
  }

  void TearDown() override {
    // The client's kept-alive connections close with it, so the service need not wait them out.
    repository_.reset();
    service_->Stop();
  }

  // Parses the login file from disk, so tests see what the client saved, not what it holds in
  // memory. value() fails the test by throwing if the file does not parse.
  nlohmann::json LoginFile() const {
    return common::json::Parse(testing::ReadFile(home_ / ".cf" / "config.json")).value();
  }

  testing::TempDir home_;
  testing::ScopedEnv env_;
  std::unique_ptr<CatalogService> service_;
  std::unique_ptr<common::configuration::ReadWriter> config_;
  std::unique_ptr<common::plugin::PluginContext> context_;
  std::unique_ptr<CatalogRepository> repository_;
};

// The whole life of a broker on either back end: the provisioning catalog (detected) and the
// console API (chosen through the environment).
TEST_P(CatalogAgainstSandboxTest, BrokerLifecycleOnBothBackEnds) {
  // An empty value leaves the choice to detection, which picks the provisioning catalog. A
  // non-empty value selects the console API, as the IsBSSEnabled check confirms on each pass.
  for (const char* backEnd : {"", "TOV"}) {
    // *backEnd is the first character, so the empty string is labelled "detected".
    SCOPED_TRACE(*backEnd ? backEnd : "detected");
    env_.Set(std::string(kServiceBrokerEndpointEnvironmentVariable), backEnd);
    EXPECT_EQ(repository_->IsBSSEnabled(), *backEnd == '\0');
    nlohmann::json broker = {{"name", "it broker+1"},
                             {"broker_url", "https://broker.example.com"},
                             {"auth_username", "admin"},
                             {"auth_password", "s3cret"},
                             {"visibilities", {{{"organization_name", "sandbox-org"}}}}};
    auto created = repository_->CreateServiceBroker(broker, false);
    ASSERT_TRUE(created) << created.error().Message();

    broker["name"] = "it broker 2";
    // The update targets the old name, given both in the body and as the last argument. The call
    // is expected to return at least one warning.
    broker["originalName"] = "it broker+1";
    auto updated = repository_->UpdateServiceBroker(broker, true, true, "it broker+1");
    ASSERT_TRUE(updated) << updated.error().Message();
    EXPECT_FALSE(updated->Warnings.empty()) << "syndication switched off is worth a warning";

    auto found = repository_->FindServiceBrokerByName("it broker 2");
    ASSERT_TRUE(found) << found.error().Message();
    // The outer check is that the request succeeded; the inner one is that a broker was found.
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->URL, "https://broker.example.com");

    ASSERT_TRUE(repository_->DeleteServiceBroker("it broker 2"));
    auto gone = repository_->FindServiceBrokerByName("it broker 2");
    ASSERT_TRUE(gone) << gone.error().Message();
    // The console API answers a find with "broker_exists": false; the provisioning catalog 404.
    EXPECT_TRUE(!gone->has_value() || !(*gone)->Exists);
  }
}

TEST_P(CatalogAgainstSandboxTest, TemplatesAreRegisteredAndDeregistered) {
  // A template name containing a space must survive register, list and deregister.
  ASSERT_TRUE(repository_->RegisterTemplate("go gin", "https://templates.example.com/go-gin.json"));
  auto registry = repository_->GetTemplateRegistries();
  ASSERT_TRUE(registry) << registry.error().Message();
  EXPECT_EQ(registry->at("go gin"), "https://templates.example.com/go-gin.json");

  ASSERT_TRUE(repository_->DeregisterTemplate("go gin"));
  registry = repository_->GetTemplateRegistries();
  ASSERT_TRUE(registry) << registry.error().Message();
  EXPECT_FALSE(registry->contains("go gin"));
}

TEST_P(CatalogAgainstSandboxTest, OfferingMetadataIconAndDelete) {
  auto offering = repository_->FindServiceOfferingByLabel("Speech to Text");
  ASSERT_TRUE(offering && offering->has_value());
  const std::string guid = (*offering)->Metadata.Guid;

  ASSERT_TRUE(repository_->UpdateServiceOfferingMetadata(guid, {{"displayName", "Speech"}}, true));
  // A second identical metadata update must fail with a message, so the repeat is not silently
  // accepted.
  auto again = repository_->UpdateServiceOfferingMetadata(guid, {{"displayName", "Speech"}}, true);
  ASSERT_FALSE(again);
  EXPECT_FALSE(again.error().Message().empty());

  // The icon goes as a shared stream; its bytes are arbitrary and only have to reach the service.
  auto icon = std::make_shared<std::istringstream>(std::string("\xFF\xD8\xFF\xE0 not really a jpeg"));
  auto uploaded = repository_->UploadIcon(guid, "32x32", icon);
  ASSERT_TRUE(uploaded) << uploaded.error().Message();

  // Offerings are deleted by label, while the metadata and icon calls above use the guid.
  ASSERT_TRUE(repository_->DeleteServiceOffering("Speech to Text"));
  auto gone = repository_->FindServiceOfferingByLabel("Speech to Text");
  ASSERT_TRUE(gone) << gone.error().Message();
  EXPECT_FALSE(gone->has_value());
}

// A deployment in trouble never reads as success.
TEST_P(CatalogAgainstSandboxTest, TroubleIsReportedNotHidden) {
  struct Case {
    tools::FaultKind kind;
    std::string text;  // a part of the error text
  };
  // Each fault is armed on the console listener with status 503. Garbage and cut replies have no
  // fixed text, so the empty search string only requires that some error is returned.
  const Case cases[] = {
      {tools::FaultKind::kErrorNoMessage, "Status code: 503"},
      {tools::FaultKind::kErrorText, "Status code: 503"},
      {tools::FaultKind::kGarbage, ""},
      {tools::FaultKind::kCut, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(tools::FaultKindName(c.kind)));
    service_->SetFault(tools::Fault{c.kind, 503, {Listener::kConsole}, 1});
    auto offerings = repository_->GetServiceOfferings();
    // If this fails, offerings holds a value and its size is printed, showing that a failure was
    // decoded as data.
    ASSERT_FALSE(offerings) << "a failure reported as " << offerings->size() << " offerings";
    EXPECT_NE(offerings.error().Message().find(c.text), std::string::npos) << offerings.error().Message();
  }
  // After the loop the same call must succeed again, so no fault lingers past its cases.
  auto recovered = repository_->GetServiceOfferings();
  ASSERT_TRUE(recovered) << recovered.error().Message();
}

TEST_P(CatalogAgainstSandboxTest, OfferingsAndTemplatesComeBackDecoded) {
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_TRUE(offerings) << offerings.error().Message();
  // Twelve offerings come from the local service. The non-ASCII label and template name check that
  // text is decoded without damage end to end.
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
  // Every access token the service issued is now refused, so the first console request must
  // trigger a refresh.
  service_->ExpireAccessTokens();
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_TRUE(offerings) << offerings.error().Message();
  EXPECT_EQ(offerings->size(), 12u);

  // Reread from disk, so the refreshed tokens must have been saved, not only held in memory.
  const auto login = LoginFile();
  EXPECT_EQ(login["AccessToken"], service_->access_token());
  EXPECT_EQ(login["RefreshToken"], service_->refresh_token());

  const auto console = service_->counts(Listener::kConsole);
  // Two console requests, the refused one and the resend, share one connection.
  EXPECT_EQ(console.requests, 2);
  EXPECT_EQ(console.connections, 1);
  const auto token = service_->counts(Listener::kToken);
  EXPECT_EQ(token.requests, 1);
  EXPECT_EQ(token.connections, 1);
}

// A refresh token the authorisation server refuses: the user is told to log in again, nothing
// is resent and the stored tokens stay.
TEST_P(CatalogAgainstSandboxTest, RefusedRefreshAsksToLogInAgain) {
  // Set through the configuration, so the same value is expected in the login file at the end.
  config_->SetRefreshToken("revoked");
  service_->ExpireAccessTokens();
  auto offerings = repository_->GetServiceOfferings();
  ASSERT_FALSE(offerings);
  // Colour codes are stripped before matching. The message must start with a newline followed by
  // the login advice.
  const std::string text = common::terminal::Decolorize(offerings.error().Message());
  EXPECT_EQ(text.rfind("\nYour login state has expired. Use '", 0), 0u) << text;
  EXPECT_NE(text.find(" login' to relogin and try again.\n"), std::string::npos) << text;
  // Only the original console request was made; nothing is resent after the refusal.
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
  // Three provisioning requests on a single connection. IsBSSEnabled is expected to detect again
  // rather than reuse the earlier result.
  EXPECT_EQ(provisioning.requests, 3);  // detection, the broker, detection again
  EXPECT_EQ(provisioning.connections, 1);
  const auto console = service_->counts(Listener::kConsole);
  EXPECT_EQ(console.requests, 2);
  EXPECT_EQ(console.connections, 1);
  // No token has expired here, so the token listener sees no connection at all.
  EXPECT_EQ(service_->counts(Listener::kToken).connections, 0);
}

// The name generator labels the two runs Http and Https instead of the default index-based names.
INSTANTIATE_TEST_SUITE_P(HttpAndHttps, CatalogAgainstSandboxTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Https" : "Http";
                         });

}  // namespace
}  // namespace offerdesk::plugin::api
