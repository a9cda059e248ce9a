/*
 * Checks the catalog repository against a fake HTTP transport: the method, URL, body and headers
 * each operation sends, where the console and provisioning-catalog endpoints come from, how
 * back-end detection decides where broker requests go, and how each answer becomes a result or an
 * error. Every case builds its own Repository fixture, so the request log, environment overrides
 * and plug-in configuration it sees belong to that case alone. Most assertions read the
 * transport's log of requests. The last two tests pin the first-label replacement that derives
 * endpoints, once on examples and once against an RE2 rendering of its pattern on random input.
 */
#include "plugin/api/catalog.h"

#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "common/plugin/plugin_config.h"
#include "support/fake_core_config.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "unit/common/orrivan/net/http/fake_transport.h"

namespace offerdesk::plugin::api {
namespace {

using common::errors::Expected;
using common::http::HttpRequest;
using common::http::HttpResponse;
using testing::FakeTransport;
using testing::MakeResponse;

// What derivation makes of the fixture's API endpoint by putting another label in place of its
// first one, "api"; the expected URLs below are built on them.
constexpr char kConsole[] = "https://console.eu.example.com";
constexpr char kProvisioning[] = "https://provision-catalog.eu.example.com";

// A repository over an in-memory transport, logged in at https://api.eu.example.com, with a
// plug-in configuration in a temporary home and none of the catalog's environment variables.
struct Repository {
  // Set as ORRIVAN_HOME in the constructor, so a plug-in configuration a test writes lands in this
  // directory.
  testing::TempDir home;
  // The constructor clears the catalog's override variables through it, so only a test's own
  // settings choose endpoints and back end.
  testing::ScopedEnv env;
  // Holds the API endpoint from which the console and provisioning-catalog URLs are derived when
  // no override is set.
  testing::FakeCoreConfig config;
  std::unique_ptr<common::plugin::PluginContext> context;
  // Kept to read the request log and set pieces; it stays usable only while repository holds the
  // client.
  FakeTransport* transport = nullptr;  // the repository's client owns it
  // Declared last, so it is destroyed before the context, configuration and environment it was
  // built from.
  std::unique_ptr<CatalogRepository> repository;

  // The environment and configuration are set before the context and repository are made from
  // them, and the raw transport pointer is taken before ownership moves into the REST client.
  explicit Repository(FakeTransport::Handler handler) {
    env.Set("ORRIVAN_HOME", home.str())
        .Unset("ORRIVAN_TRACE")
        .Unset(std::string(kConsoleApiEndpointEnvironmentVariable))
        .Unset(std::string(kBSSCatalogApiEndpointEnvironmentVariable))
        .Unset(std::string(kServiceBrokerEndpointEnvironmentVariable));
    config.api_endpoint = "https://api.eu.example.com";
    config.api_version = "3.1";
    config.access_token = "bearer tok";
    config.locale = "en_US";
    context = common::plugin::NewPluginContext("offerdesk", config);
    auto owned = std::make_unique<FakeTransport>(std::move(handler));
    transport = owned.get();
    common::authenticated::Presentation presentation;
    repository = NewCatalogRepository(
        config, *context, common::authenticated::NewRESTClient(config, presentation, std::move(owned)));
  }

  CatalogRepository* operator->() { return repository.get(); }
  // Broker requests go to the provisioning catalog ("BSS") or the console API ("TOV") without
  // a detection request.
  void BrokersAt(const char* backEnd) {
    env.Set(std::string(kServiceBrokerEndpointEnvironmentVariable), backEnd);
  }
  // All URLs the transport received, in sending order; tests compare the whole sequence, so an
  // extra or missing request fails too.
  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const auto& r : transport->requests) urls.push_back(r.url.String());
    return urls;
  }
};

// Answers every request with the same status and body, both captured by value so the handler can
// outlive its arguments.
FakeTransport::Handler Answer(int status, std::string body) {
  return [status, body](const HttpRequest&) -> Expected<HttpResponse> { return MakeResponse(status, body); };
}

// The error text of an outcome, "" for success.
template <class T>
std::string ErrorText(const Expected<T>& outcome) {
  return outcome ? "" : outcome.error().Message();
}

// nlohmann::json keeps object keys sorted, which is why the expected broker body lists broker_url
// before name.
const nlohmann::json kBroker = {{"name", "b1"}, {"broker_url", "https://broker.example.com"}};

// Every request of every operation on both back ends, as the server receives it.
TEST(CatalogRequestTest, EachOperationSendsItsRequest) {
  // One expected request: the back end the environment selects, the call to make, and what the
  // server must receive; only the icon upload overrides the JSON content type.
  struct Case {
    const char* backEnd;  // where broker requests go
    std::function<void(CatalogRepository&)> call;
    std::string method;
    std::string url;
    std::string body;
    std::string contentType = "application/json";
  };
  // The name of the broker or a query string is appended to this collection URL.
  const std::string bss = std::string(kProvisioning) + "/orv/provisioning/catalog/v2/serviceBrokers/";
  const std::string console = kConsole;
  const std::string brokerBody = R"({"broker_url":"https://broker.example.com","name":"b1"})";
  // Broker names become path segments with %20 for a space and %2B for a plus, so "my broker+1"
  // becomes "my%20broker%2B1", while offering labels, ids and template names use "+" for a space
  // and %2F for a slash, so "g 1/2" becomes "g+1%2F2". In UpdateServiceBroker the first flag adds
  // syndication=false and the second allowRename=true; only the provisioning catalog puts the old
  // name in the path. Deleting a broker is a PUT on the console and a DELETE on the provisioning
  // catalog, each with the encoded name in its body.
  const std::vector<Case> cases = {
      // Brokers on the console API.
      {"TOV", [](auto& r) { (void)r.FindServiceBrokerByName("my broker+1"); }, "GET",
       console + "/rest/services/getServiceBrokerInfo/my%20broker%2B1", ""},
      {"TOV", [](auto& r) { (void)r.CreateServiceBroker(kBroker, true); }, "POST",
       console + "/rest/services/newServiceBroker?noBSSProxy=true", brokerBody},
      {"TOV", [](auto& r) { (void)r.CreateServiceBroker(kBroker, false); }, "POST",
       console + "/rest/services/newServiceBroker", brokerBody},
      {"TOV", [](auto& r) { (void)r.UpdateServiceBroker(kBroker, true, true, "old name"); }, "PUT",
       console + "/rest/services/updateServiceBroker?allowRename=true&syndication=false", brokerBody},
      {"TOV", [](auto& r) { (void)r.UpdateServiceBroker(kBroker, false, false, "old name"); }, "PUT",
       console + "/rest/services/updateServiceBroker", brokerBody},
      {"TOV", [](auto& r) { (void)r.DeleteServiceBroker("my broker+1"); }, "PUT",
       console + "/rest/services/deleteServiceBroker", R"({"name":"my%20broker%2B1"})"},
      // Brokers on the provisioning catalog.
      {"BSS", [](auto& r) { (void)r.FindServiceBrokerByName("my broker+1"); }, "GET", bss + "my%20broker%2B1",
       ""},
      {"BSS", [](auto& r) { (void)r.CreateServiceBroker(kBroker, true); }, "POST", bss + "?noBSSProxy=true",
       brokerBody},
      {"BSS", [](auto& r) { (void)r.CreateServiceBroker(kBroker, false); }, "POST", bss, brokerBody},
      {"BSS", [](auto& r) { (void)r.UpdateServiceBroker(kBroker, true, false, "old name"); }, "PUT",
       bss + "old%20name?syndication=false", brokerBody},
      {"BSS", [](auto& r) { (void)r.UpdateServiceBroker(kBroker, false, true, "old name"); }, "PUT",
       bss + "old%20name?allowRename=true", brokerBody},
      {"BSS", [](auto& r) { (void)r.DeleteServiceBroker("my broker+1"); }, "DELETE", bss + "my%20broker%2B1",
       R"({"name":"my%20broker%2B1"})"},
      // Offerings and templates: always the console API, whatever the broker back end.
      {"BSS", [](auto& r) { (void)r.GetServiceOfferings(); }, "GET",
       console + "/rest/v2/services?inline-relations-depth=1", ""},
      {"BSS", [](auto& r) { (void)r.FindServiceOfferingByLabel("My Service"); }, "GET",
       console + "/rest/v2/services?inline-relations-depth=1", ""},
      {"TOV",
       [](auto& r) {
         (void)r.CreateServiceOffering({{"label", "x"}});
       },
       "POST", console + "/rest/services/newServiceOffering/", R"({"label":"x"})"},
      {"TOV",
       [](auto& r) {
         (void)r.UpdateServiceOfferingByLabel("My Service", {{"label", "y"}});
       },
       "PUT", console + "/rest/services/updateServiceOfferingByName/My+Service", R"({"label":"y"})"},
      {"TOV",
       [](auto& r) {
         (void)r.UpdateServiceOfferingMetadata("g 1/2", {{"a", 1}}, false);
       },
       "PUT", console + "/rest/services/serviceOffering/g+1%2F2", R"({"a":1})"},
      {"TOV",
       [](auto& r) {
         (void)r.UpdateServiceOfferingMetadata("g1", {{"a", 1}}, true);
       },
       "PUT", console + "/rest/services/serviceOffering/g1?isNew=true", R"({"a":1})"},
      {"TOV", [](auto& r) { (void)r.DeleteServiceOffering("My Service"); }, "DELETE",
       console + "/rest/services/deleteServiceOffering/My+Service", ""},
      {"TOV",
       [](auto& r) {
         (void)r.UploadIcon("g 1", "64x64",
                            std::make_shared<std::istringstream>(std::string("GIF89a\0\x01", 8)));
       },
       "PUT", console + "/rest/services/g+1/icon/64x64", std::string("GIF89a\0\x01", 8), "image/jpeg"},
      {"TOV", [](auto& r) { (void)r.RegisterTemplate("t 1", "https://m.example.com/t1.json"); }, "PUT",
       console + "/rest/templates/t+1", R"({"templateMetadataUrl":"https://m.example.com/t1.json"})"},
      {"TOV", [](auto& r) { (void)r.DeregisterTemplate("t 1"); }, "DELETE", console + "/rest/templates/t+1",
       ""},
      {"TOV", [](auto& r) { (void)r.GetTemplateRegistries(); }, "GET", console + "/rest/templates/registry",
       ""},
  };
  // The index goes into the trace because several cases share a URL, such as the two offering
  // listings.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": " + c.method + " " + c.url);
    Repository repo(Answer(200, "{}"));
    // Choosing the back end through the environment keeps detection from sending its own /info
    // request, which would make the count two.
    repo.BrokersAt(c.backEnd);
    c.call(*repo.repository);
    ASSERT_EQ(repo.transport->requests.size(), 1u);
    const HttpRequest& sent = repo.transport->requests[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.url.String(), c.url);
    // The icon body is built with an explicit length of 8 so its embedded zero byte and the byte
    // after it survive; compared as bytes here, they must arrive intact.
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.header.Get("Content-Type"), c.contentType);
    EXPECT_EQ(sent.header.Get("Accept"), "application/json");
    EXPECT_EQ(sent.header.Get("Authorization"), "bearer tok");
  }
}

// The console endpoint: the environment, then the plug-in configuration, then the one derived
// from the API endpoint; the provisioning catalog's: the environment, then the derived one.
TEST(CatalogRequestTest, EndpointsComeFromTheirSourcesInOrder) {
  // An empty source means unset; consoleUrl and infoUrl are the two requests expected, in that
  // order.
  struct Case {
    std::string consoleEnv, configured, bssEnv, apiEndpoint;
    std::string consoleUrl, infoUrl;
  };
  // Overrides may lack a scheme and carry a trailing slash: https is added and the slash dropped.
  // Derived endpoints keep the API endpoint's scheme, port and other labels; when derivation drops
  // an upper-case scheme, https is added, and an IP address has its first number replaced like any
  // label.
  const std::vector<Case> cases = {
      {"console.example.com/", "https://configured.example.com", "", "https://api.eu.example.com",
       "https://console.example.com/rest/templates/registry", std::string(kProvisioning) + "/info"},
      {"", "https://configured.example.com/", "bss.example.com:8443/", "https://api.eu.example.com",
       "https://configured.example.com/rest/templates/registry", "https://bss.example.com:8443/info"},
      {"", "", "", "https://api.eu.example.com", std::string(kConsole) + "/rest/templates/registry",
       std::string(kProvisioning) + "/info"},
      {"", "", "", "api.example.com:8443/", "https://console.example.com:8443/rest/templates/registry",
       "https://provision-catalog.example.com:8443/info"},
      {"", "", "", "http://api.example.com", "http://console.example.com/rest/templates/registry",
       "http://provision-catalog.example.com/info"},
      {"", "", "", "HTTPS://API.EXAMPLE.COM", "https://console.EXAMPLE.COM/rest/templates/registry",
       "https://provision-catalog.EXAMPLE.COM/info"},
      {"", "", "", "https://10.1.2.3", "https://console.1.2.3/rest/templates/registry",
       "https://provision-catalog.1.2.3/info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.consoleEnv + " | " + c.configured + " | " + c.bssEnv + " | " + c.apiEndpoint);
    // A 404 keeps each call to one request: the registry call fails without retrying and detection
    // stops after one 404, so exactly two URLs are logged.
    Repository repo(Answer(404, ""));
    // Changed after construction; the expected URLs show the repository reads it when each request
    // is built.
    repo.config.api_endpoint = c.apiEndpoint;
    if (!c.consoleEnv.empty())
      repo.env.Set(std::string(kConsoleApiEndpointEnvironmentVariable), c.consoleEnv);
    if (!c.bssEnv.empty()) repo.env.Set(std::string(kBSSCatalogApiEndpointEnvironmentVariable), c.bssEnv);
    if (!c.configured.empty()) {
      // Written through the plug-in context, whose configuration lives under the temporary home;
      // ASSERT stops the case if the write fails.
      ASSERT_TRUE(repo.context->PluginConfig().Set(kConsoleApiEndpointConfigKey, c.configured));
    }
    (void)repo->GetTemplateRegistries();
    (void)repo->IsBSSEnabled();
    EXPECT_EQ(repo.Urls(), (std::vector<std::string>{c.consoleUrl, c.infoUrl}));
  }
}

// Without an API endpoint or an override the URL has no host: the request fails before it is
// sent, and detection answers false after its two attempts.
TEST(CatalogRequestTest, NoEndpointFailsWithoutSending) {
  Repository repo(Answer(200, "{}"));
  repo.config.api_endpoint.clear();
  EXPECT_FALSE(repo->GetTemplateRegistries());
  EXPECT_FALSE(repo->IsBSSEnabled());
  EXPECT_TRUE(repo.transport->requests.empty());
}

// Detection asks the provisioning catalog's information, up to twice, unless the environment
// decides; nothing is remembered between calls.
TEST(CatalogDetectionTest, AttemptsAndAnswers) {
  // An environment value or none, the answers the transport gives in turn, and the expected
  // verdict and request count.
  struct Case {
    const char* env;  // nullptr: unset
    std::vector<std::function<Expected<HttpResponse>()>> answers;
    bool enabled;
    std::size_t requests;
  };
  // Each answer is a function, so it is made only when a request actually arrives.
  const auto status = [](int code, std::string body = "") {
    return [code, body]() -> Expected<HttpResponse> { return MakeResponse(code, body); };
  };
  // A transport failure; detection follows it with a second attempt, as it does after a 5xx.
  const auto refused = []() -> Expected<HttpResponse> {
    return common::errors::Fail(common::errors::Kind::kTransport, "connection refused");
  };
  const std::string yes = R"({"supports":{"service_broker_cli":true}})";
  const std::string no = R"({"supports":{"service_broker_cli":false}})";
  // Read together: a transport failure, a 5xx, or a 200 body that is not JSON brings a second
  // attempt, while a 404 or a decodable body ends detection; a decodable body without
  // service_broker_cli set true answers false, as "{}" shows. Only the exact values BSS and TOV
  // skip the request: "bss" and the empty string are asked as if unset.
  const std::vector<Case> cases = {
      {"BSS", {}, true, 0},
      {"TOV", {}, false, 0},
      {nullptr, {status(404, R"({"message":"no"})")}, false, 1},
      {nullptr, {status(500), status(500)}, false, 2},
      {nullptr, {refused, status(200, yes)}, true, 2},
      {nullptr, {status(503), status(200, yes)}, true, 2},
      {nullptr, {status(200, "not json"), status(200, no)}, false, 2},
      {nullptr, {status(200, yes)}, true, 1},
      {nullptr, {status(200, no)}, false, 1},
      {nullptr, {status(200, "{}")}, false, 1},
      {nullptr, {refused, refused}, false, 2},
      {"bss", {status(200, yes)}, true, 1},  // not recognised: asks
      {"", {status(200, yes)}, true, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    // Shared with the handler by reference and advanced once per request.
    std::size_t next = 0;
    Repository repo([&](const HttpRequest&) -> Expected<HttpResponse> {
      // Past the planned answers the handler returns a fixed error status instead of reading out
      // of range, so an extra attempt shows up in the request count.
      if (next >= c.answers.size()) return MakeResponse(599);
      return c.answers[next++]();
    });
    if (c.env != nullptr) repo.BrokersAt(c.env);
    EXPECT_EQ(repo->IsBSSEnabled(), c.enabled);
    EXPECT_EQ(repo.transport->requests.size(), c.requests);
    // Every attempt, first or second, is the same authenticated GET of the provisioning catalog's
    // /info.
    for (const auto& r : repo.transport->requests) {
      EXPECT_EQ(r.method, "GET");
      EXPECT_EQ(r.url.String(), std::string(kProvisioning) + "/info");
      EXPECT_EQ(r.header.Get("Authorization"), "bearer tok");
    }
  }
}

// Each broker request asks detection first, through the same client, and goes where it says.
TEST(CatalogDetectionTest, EveryBrokerRequestDetectsAgain) {
  // Flipped between the two lookups; the second must follow the new verdict, which shows nothing
  // is kept from the first call.
  bool bss = true;
  Repository repo([&bss](const HttpRequest& r) -> Expected<HttpResponse> {
    // Routed by path: /info gives the verdict, and any other path gives a broker record, so both
    // lookups find a broker on either back end.
    if (r.url.path == "/info") {
      return MakeResponse(200, bss ? R"({"supports":{"service_broker_cli":true}})" : "{}");
    }
    return MakeResponse(200, R"({"owningOrgId":"o1"})");
  });
  ASSERT_TRUE(repo->FindServiceBrokerByName("b1").value().has_value());
  bss = false;
  ASSERT_TRUE(repo->FindServiceBrokerByName("b1").value().has_value());
  // Each lookup is preceded by its own /info request; the second lookup goes to the console
  // because "{}" answers false.
  EXPECT_EQ(repo.Urls(), (std::vector<std::string>{
                             std::string(kProvisioning) + "/info",
                             std::string(kProvisioning) + "/orv/provisioning/catalog/v2/serviceBrokers/b1",
                             std::string(kProvisioning) + "/info",
                             std::string(kConsole) + "/rest/services/getServiceBrokerInfo/b1",
                         }));
}

// How answers become results and errors. An error body's "message" wins; any other error
// answer is the status-code error with the raw body, never a success.
TEST(CatalogOutcomeTest, AnswersBecomeResultsOrErrors) {
  using Call = std::function<std::string(CatalogRepository&)>;
  // Each call reduces its outcome to one string, so the table can compare successes, empty results
  // and errors alike.
  const Call create = [](auto& r) { return ErrorText(r.CreateServiceBroker(kBroker, false)); };
  const Call update = [](auto& r) { return ErrorText(r.UpdateServiceBroker(kBroker, false, false, "b1")); };
  const Call remove = [](auto& r) { return ErrorText(r.DeleteServiceBroker("b1")); };
  // "none" is the successful empty result; "found" means a broker record came back whatever it
  // says, as the broker_exists:false case shows.
  const Call find = [](auto& r) {
    const auto found = r.FindServiceBrokerByName("b1");
    if (!found) return found.error().Message();
    return std::string(found->has_value() ? "found" : "none");
  };
  const Call list = [](auto& r) {
    const auto offerings = r.GetServiceOfferings();
    return offerings ? std::to_string(offerings->size()) + " offerings" : offerings.error().Message();
  };
  const Call lookup = [](auto& r) {
    const auto found = r.FindServiceOfferingByLabel("a");
    if (!found) return found.error().Message();
    return std::string(found->has_value() ? "found" : "none");
  };
  const Call registries = [](auto& r) {
    const auto map = r.GetTemplateRegistries();
    return map ? std::to_string(map->size()) + " templates" : map.error().Message();
  };
  const Call createOffering = [](auto& r) { return ErrorText(r.CreateServiceOffering({{"label", "a"}})); };
  const Call metadata = [](auto& r) { return ErrorText(r.UpdateServiceOfferingMetadata("g", {}, false)); };
  const Call deregister = [](auto& r) { return ErrorText(r.DeregisterTemplate("t")); };
  const Call icon = [](auto& r) {
    return ErrorText(r.UploadIcon("g", "32", std::make_shared<std::istringstream>("img")));
  };

  // The body is quoted raw, not re-serialised, so an empty body leaves the text ending in
  // "message: ".
  const auto statusError = [](int status, const std::string& body) {
    return "Error response from server. Status code: " + std::to_string(status) + "; message: " + body;
  };
  struct Case {
    const char* what;
    Call call;
    int status;
    std::string body;
    std::string outcome;  // "" for success, else the error text or the call's summary
  };
  // A "message" string decides the error even beside a mistyped member, while status fields alone
  // or a non-JSON body give the status-code error. An empty success body is an error for create,
  // find, list and create offering but not for delete or metadata, and delete ignores any success
  // body. Find takes a 404 as no broker, but a 403 as an error. A success body of the wrong shape
  // reports the JSON path of the mismatch.
  const std::vector<Case> cases = {
      {"create, message", create, 400, R"({"message":"Broker URL invalid"})", "Broker URL invalid"},
      {"create, message beside mistyped status", create, 400, R"({"status":"bad","message":"kept"})", "kept"},
      {"create, no message", create, 500, R"({"error":"x"})", statusError(500, R"({"error":"x"})")},
      {"create, not JSON", create, 500, "<html>down</html>", statusError(500, "<html>down</html>")},
      {"create, empty error body", create, 502, "", statusError(502, "")},
      {"create, empty success body", create, 201, "", "empty response body"},
      {"create, mistyped success body", create, 200, R"({"warnings":"w"})",
       "(/warnings) type must be array, but is string"},
      {"create, success", create, 201, R"({"warnings":["w"]})", ""},
      {"update, message", update, 409, R"({"message":"name taken"})", "name taken"},
      {"update, status fields only", update, 409, R"({"status":409,"statusCode":409})",
       statusError(409, R"({"status":409,"statusCode":409})")},
      {"delete, success without body", remove, 204, "", ""},
      {"delete, success body ignored", remove, 200, "not json", ""},
      {"delete, no message", remove, 500, R"({"statusCode":500})", statusError(500, R"({"statusCode":500})")},
      {"delete, message", remove, 403, R"({"message":"not yours"})", "not yours"},
      {"find, 404 with message", find, 404, R"({"message":"no such broker"})", "none"},
      {"find, 404 empty", find, 404, "", "none"},
      {"find, 403 with message", find, 403, R"({"message":"forbidden"})",
       statusError(403, R"({"message":"forbidden"})")},
      {"find, empty success body", find, 200, "", "empty response body"},
      {"find, success", find, 200, R"({"broker_exists":false})", "found"},
      {"list, 503 without message", list, 503, R"({"status":503})", statusError(503, R"({"status":503})")},
      {"list, 503 with message", list, 503, R"({"message":"maintenance"})", "maintenance"},
      {"list, empty resources", list, 200, R"({"total_results":4,"resources":[]})", "0 offerings"},
      {"list, empty success body", list, 200, "", "empty response body"},
      {"lookup, error answer", lookup, 500, R"({"error":"x"})", statusError(500, R"({"error":"x"})")},
      {"lookup, no match", lookup, 200, R"({"resources":[{"entity":{"label":"A"}}]})", "none"},
      {"registries, empty", registries, 200, "{}", "0 templates"},
      {"registries, 500 without message", registries, 500, "{}", statusError(500, "{}")},
      {"create offering, empty success body", createOffering, 200, "", "empty response body"},
      {"create offering, no message", createOffering, 400, R"({"errors":[]})",
       statusError(400, R"({"errors":[]})")},
      {"metadata, success", metadata, 200, "", ""},
      {"metadata, message", metadata, 404, R"({"message":"unknown offering"})", "unknown offering"},
      {"deregister, not JSON", deregister, 404, "Not Found", statusError(404, "Not Found")},
      {"icon, message", icon, 413, R"({"message":"too large"})", "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The console back end is set so broker calls send no detection request and the single-request
    // check holds.
    Repository repo(Answer(c.status, c.body));
    repo.BrokersAt("TOV");
    EXPECT_EQ(c.call(*repo.repository), c.outcome);
    EXPECT_EQ(repo.transport->requests.size(), 1u);  // nothing is retried
  }
}

// A transport failure comes back with both its text and its kind, for a write and for a lookup
// alike; for find it is an error, not an empty result.
TEST(CatalogOutcomeTest, TransportFailuresComeBackUnchanged) {
  Repository repo([](const HttpRequest&) -> Expected<HttpResponse> {
    return common::errors::Fail(common::errors::Kind::kTransport, "connection refused");
  });
  repo.BrokersAt("TOV");
  const auto created = repo->CreateServiceBroker(kBroker, false);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().Message(), "connection refused");
  EXPECT_TRUE(created.error().Is(common::errors::Kind::kTransport));
  const auto found = repo->FindServiceBrokerByName("b1");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().Message(), "connection refused");
}

// The status-code error of an answer without "message" carries the status and the raw body as
// values, so callers can tell it apart without reading its text.
TEST(CatalogOutcomeTest, ErrorAnswerWithoutMessageKeepsStatusAndBody) {
  // Listing offerings uses the console whatever the broker back end, so no back end needs setting.
  Repository repo(Answer(503, R"({"status":503})"));
  const auto offerings = repo->GetServiceOfferings();
  ASSERT_FALSE(offerings);
  EXPECT_EQ(offerings.error().GetKind(), common::errors::Kind::kErrorResponse);
  EXPECT_EQ(offerings.error().Status(), 503);
  EXPECT_EQ(offerings.error().Detail(), R"({"status":503})");
}

TEST(CatalogOutcomeTest, ResultsCarryTheDecodedAnswer) {
  // Routed by path, so the update and the registry lookup each get their own body.
  Repository repo([](const HttpRequest& r) -> Expected<HttpResponse> {
    if (r.url.path == "/rest/templates/registry") return MakeResponse(200, R"({"t1":"https://m/1.json"})");
    return MakeResponse(201, R"({"broker_url":"https://b","warnings":["renamed"]})");
  });
  repo.BrokersAt("TOV");
  const auto updated = repo->UpdateServiceBroker(kBroker, false, true, "b0");
  ASSERT_TRUE(updated) << updated.error().Message();
  // The result carries the URL from the server's answer, not the one sent in kBroker.
  EXPECT_EQ(updated->URL, "https://b");
  EXPECT_EQ(updated->Warnings, std::vector<std::string>{"renamed"});
  EXPECT_EQ(repo->GetTemplateRegistries().value(), (models::TemplateRegistries{{"t1", "https://m/1.json"}}));
}

// The lookup by label: exact bytes, first in server order.
TEST(CatalogOutcomeTest, LookupByLabelIsExactAndTakesTheFirst) {
  // Four offerings in server order: two share a label, and two differ from them only in case or by
  // a trailing space.
  Repository repo(Answer(200, R"({"resources":[
      {"metadata":{"guid":"g-lower"},"entity":{"label":"my service"}},
      {"metadata":{"guid":"g-first"},"entity":{"label":"My Service"}},
      {"metadata":{"guid":"g-second"},"entity":{"label":"My Service"}},
      {"metadata":{"guid":"g-space"},"entity":{"label":"My Service "}}]})"));
  const struct {
    const char* label;
    const char* guid;  // nullptr: none
  } cases[] = {
      {"My Service", "g-first"}, {"my service", "g-lower"}, {"My Service ", "g-space"},
      {"MY SERVICE", nullptr},   {"My", nullptr},           {"", nullptr},
  };
  // "MY SERVICE" differs only in case and still matches nothing, "My" is not a prefix match, and
  // of the two exact matches the earlier, g-first, wins.
  for (const auto& c : cases) {
    const auto found = repo->FindServiceOfferingByLabel(c.label);
    ASSERT_TRUE(found) << c.label << ": " << found.error().Message();
    if (c.guid == nullptr) {
      EXPECT_FALSE(found->has_value()) << c.label;
    } else {
      ASSERT_TRUE(found->has_value()) << c.label;
      EXPECT_EQ((*found)->Metadata.Guid, c.guid);
    }
  }
}

// The offerings a sink took, in order, by their labels; "|" marks where the reading started over.
template <class Offering>
struct Labels final : OfferingSink<Offering> {
  // A null member is handed on with an empty label, which shows as a lone comma.
  void Take(Offering& offering) override { taken += offering.Entity.Label + ","; }
  // Besides the mark at the start of a read, more appear when reading starts over.
  void Restart() override { taken += "|"; }
  std::string taken;
};

// The list read as it arrives hands each offering on in server order, through a transport that
// streams the body or one that keeps it; it fails as the whole list fails, and the lookup by
// label keeps the first match of the list that counts.
TEST(CatalogOutcomeTest, TheListReadAsItArrivesHandsOnEachOfferingInOrder) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::string taken;   // by the sink of summaries: "|" for each start, then the labels
    std::string lookup;  // the guid FindServiceOfferingByLabel("a") finds, or the error
  };
  // In "in order" the null member is handed on, and the lookup picks g2 over g3. A repeated
  // "resources" shows "||" before the second list, and the lookup finds g2 from it. A member of
  // the wrong type fails the whole read even where the summary type does not keep that member; a
  // syntax error fails after one more restart mark; an error answer hands on nothing.
  const std::vector<Case> cases = {
      {"in order", 200,
       R"({"total_results":3,"resources":[{"metadata":{"guid":"g1"},"entity":{"label":"b"}},)"
       R"({"metadata":{"guid":"g2"},"entity":{"label":"a"}},null,{"metadata":{"guid":"g3"},"entity":{"label":"a"}}]})",
       "|b,a,,a,", "g2"},
      {"the later list counts alone", 200,
       R"({"resources":[{"metadata":{"guid":"g1"},"entity":{"label":"a"}}],)"
       R"("resources":[{"metadata":{"guid":"g2"},"entity":{"label":"a"}}]})",
       "|a,||a,", "g2"},
      {"a type error among members the summary does not keep", 200,
       R"({"resources":[{"entity":{"label":"a","tags":["t",1]}}]})", "|a,",
       "(/resources/0/entity/tags/1) type must be string, but is number 1"},
      {"a syntax error", 200, R"({"resources":[{"entity":{"label":"a"}},)", "|a,|",
       "parse error at line 1, column 40: syntax error while parsing value - unexpected end of input; "
       "expected "
       "'[', '{', or a literal"},
      {"an error answer", 503, R"({"message":"maintenance"})", "", "maintenance"},
  };
  // Every case runs under both piece settings and must give the same results under each.
  for (const std::size_t pieces : {0, 7}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", pieces " + std::to_string(pieces));
      Repository repo(Answer(c.status, c.body));
      repo.transport->pieces = pieces;
      Labels<models::ServiceOfferingSummary> summaries;
      // The streamed read and the whole-list call must fail with the same text, or both succeed.
      const auto read = repo->ReadServiceOfferings(summaries);
      const auto whole = repo->GetServiceOfferings();
      EXPECT_EQ(ErrorText(read), ErrorText(whole));
      EXPECT_EQ(summaries.taken, c.taken);
      Labels<models::ServiceOfferingInfo> offerings;
      EXPECT_EQ(ErrorText(repo->ReadServiceOfferings(offerings)), ErrorText(whole));
      EXPECT_EQ(offerings.taken, c.taken);
      // With a repeated "resources" the lookup sees only the later list.
      const auto found = repo->FindServiceOfferingByLabel("a");
      EXPECT_EQ(found ? (*found)->Metadata.Guid : found.error().Message(), c.lookup);
    }
  }
}

// The label replacement on the document's examples.
TEST(EndpointOfSubdomainTest, Examples) {
  const struct {
    const char* endpoint;
    const char* subdomain;
    const char* derived;
  } cases[] = {
      {"https://api.eu.example.com", "console", "https://console.eu.example.com"},
      {"api.example.com:8443/", "provision-catalog", "provision-catalog.example.com:8443/"},
      {"http://api.example.com", "console", "http://console.example.com"},
      {"https://localhost", "console", "https://localhost"},
      {"https://10.1.2.3", "console", "https://console.1.2.3"},
      {"HTTPS://API.EXAMPLE.COM", "console", "console.EXAMPLE.COM"},
      {"https://.example.com", "console", "console.example.com"},
      {"https://api.", "console", "https://api."},
      {"", "console", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceDomainLabel(c.endpoint, c.subdomain), c.derived) << c.endpoint;
}

// The scanner stands in for the pattern "(^https?://)?[^\.]+(\..+)+" replaced everywhere by
// "${1}<subdomain>${2}"; RE2 (byte by byte, leftmost-first) holds it to that meaning.
TEST(EndpointOfSubdomainTest, AgreesWithThePatternOnGeneratedInput) {
  // Latin-1 makes RE2 take each byte as one character, so raw high bytes and the two bytes of "é"
  // are matched one at a time.
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  const RE2 pattern(R"((^https?://)?[^\.]+(\..+)+)", options);
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  // \2 holds what the last repetition of the dotted group matched.
  const auto withPattern = [&pattern](const std::string& text, const std::string& subdomain) {
    std::string out = text;
    RE2::GlobalReplace(&out, pattern, "\\1" + subdomain + "\\2");
    return out;
  };

  // Fragments that combine into schemes, near-schemes, labels, dots, ports, paths and queries; a
  // newline, which "." does not match, and raw high bytes probe where matches stop.
  const std::vector<std::string> pieces = {
      "https://", "http://", "HTTPS://", "http:/", "https:", "api",   "API", ".",
      "..",       "example", "com",      "10",     "1",      ":8443", "/",   "/path",
      "?q=1",     "\n",      "-",        "é",      "\xff",   "s",     ":",   "x",
  };
  // Cycled by index; the empty subdomain removes the first label entirely.
  const std::vector<std::string> subdomains = {"console", "provision-catalog", ""};
  // A fixed seed gives every run the same 20000 inputs, so a failure can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 8);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    const std::string& subdomain = subdomains[static_cast<std::size_t>(i) % subdomains.size()];
    // ASSERT stops at the first disagreement and prints the input with escapes, so control and
    // high bytes are visible.
    ASSERT_EQ(ReplaceDomainLabel(text, subdomain), withPattern(text, subdomain))
        << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace offerdesk::plugin::api
