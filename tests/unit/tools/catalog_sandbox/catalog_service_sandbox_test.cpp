// The local catalog service as a client sees it over HTTP(S): its answers, its state, its
// switches and its counts.
#include "catalog_service.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "common/orrivan/configuration/core_config/token_claims.h"
#include "support/temp_dir.h"

namespace offerdesk::tools {
namespace {

using Json = nlohmann::json;

const std::string kBrokers = "/orv/provisioning/catalog/v2/serviceBrokers/";
// The console's offering listing. Labels, the token tests and the count tests all use this exact
// target, so the journal test can compare it character for character.
const std::string kOfferings = "/rest/v2/services?inline-relations-depth=1";

// One answer as the client got it.
struct Reply {
  int status = 0;  // 0 when no answer came
  std::string body;
  httplib::Error error = httplib::Error::Success;

  Json json() const { return Json::parse(body, nullptr, false); }
  // Returns the body's "message" string, or a placeholder that quotes the raw body. A failed
  // EXPECT_EQ on a message then shows what actually came back, even when it was not a JSON object.
  std::string message() const {
    const Json value = json();
    return value.is_object() && value.contains("message") && value["message"].is_string()
               ? value["message"].get<std::string>()
               : "<no message in " + body + ">";
  }
};

std::unique_ptr<httplib::Client> ClientFor(const std::string& url) {
  auto client = std::make_unique<httplib::Client>(url);
  // Paths are sent exactly as written: "+" and "%20" mean different things to the service.
  client->set_url_encode(false);
  // A generous 30 s read limit. The hang tests shorten it on purpose and restore it afterwards.
  client->set_read_timeout(30, 0);
  return client;
}

// Builds the request by hand so that any method, including DELETE with a body, can be sent to any
// path. Authorization is added only when it is non-empty. Content-Type is added only for a
// non-empty type when there is a body or the method is POST or PUT. So a GET with no body carries
// none, while an empty POST still says application/json.
Reply Send(httplib::Client& client, const std::string& method, const std::string& path,
           const std::string& body = "", const std::string& authorization = "",
           const std::string& content_type = "application/json") {
  httplib::Request req;
  req.method = method;
  req.path = path;
  if (!authorization.empty()) req.headers.emplace("Authorization", authorization);
  if (!content_type.empty() && (!body.empty() || method == "POST" || method == "PUT"))
    req.headers.emplace("Content-Type", content_type);
  req.body = body;
  httplib::Result result = client.send(req);
  // No response at all maps to status 0, an empty body and the transport error. Tests can then
  // assert on the error instead of dereferencing an empty result.
  if (!result) return Reply{0, "", result.error()};
  return Reply{result->status, result->body, httplib::Error::Success};
}

std::string BrokerDocument(
    const std::string& name, const std::string& url = "https://broker.example/v2",
    const std::string& extra = R"("visibilities": [{"organization_name": "sandbox-org"}])") {
  return Json{{"name", name}, {"broker_url", url}, {"auth_username", "user"}, {"auth_password", "secret"}}
      .dump()
      .insert(1, extra.empty() ? "" : extra + ", ");
}

// Each test gets its own freshly started service with the seeded data, so changes made by one test
// never leak into another. The constructor takes options, but TEST_F fixtures use the defaults.
class CatalogServiceTest : public ::testing::Test {
 protected:
  explicit CatalogServiceTest(CatalogServiceOptions options = {}) : service_(options) {}
  // Start must run before the URLs are read, because the three clients are built from the URLs the
  // service reports.
  void SetUp() override {
    service_.Start();
    console_ = ClientFor(service_.console_url());
    provisioning_ = ClientFor(service_.provisioning_url());
    token_ = ClientFor(service_.token_url());
  }

  // Reads the admin access token at every call, so after a refresh later calls carry the new token
  // without any extra bookkeeping.
  Reply Console(const std::string& method, const std::string& path, const std::string& body = "") {
    return Send(*console_, method, path, body, service_.access_token());
  }
  Reply Provisioning(const std::string& method, const std::string& path, const std::string& body = "") {
    return Send(*provisioning_, method, path, body, service_.access_token());
  }
  // A form-encoded refresh grant to the token listener, sent with the fixed Basic client
  // credentials. The refused-token cases change exactly these pieces one at a time.
  Reply Refresh(const std::string& refresh_token) {
    return Send(*token_, "POST", "/oauth/token",
                "grant_type=refresh_token&refresh_token=" + refresh_token + "&scope=", "Basic Y2Y6",
                "application/x-www-form-urlencoded");
  }
  // Collects entity.label from each listed offering in listing order. Tests use the size and
  // membership of this list to tell which offerings survived a change.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    const Json list = Console("GET", kOfferings).json();
    for (const Json& offering : list["resources"])
      labels.push_back(offering["entity"]["label"].get<std::string>());
    return labels;
  }

  // The clients are declared after the service, so the language destroys them before the service
  // stops.
  CatalogService service_;
  std::unique_ptr<httplib::Client> console_, provisioning_, token_;
};

// ---- Brokers

// The same life on both back ends, each with its own paths and its own form of the broker.
struct BrokerBackEnd {
  const char* name;
  // True selects the console routes and its form of a broker; false selects the provisioning
  // routes.
  bool console;
};

// The helpers hide the differences between the two back ends: console routes put the name in a
// fixed path or the body, while provisioning routes put it after kBrokers. Each helper takes the
// name already percent-escaped.
class BrokerLifecycleTest : public CatalogServiceTest, public ::testing::WithParamInterface<BrokerBackEnd> {
 protected:
  Reply Create(const std::string& document) {
    return GetParam().console ? Console("POST", "/rest/services/newServiceBroker", document)
                              : Provisioning("POST", kBrokers, document);
  }
  // The escaped name is appended as is; the client does no encoding of its own, so the service
  // sees exactly this text.
  Reply Find(const std::string& escaped) {
    return GetParam().console ? Console("GET", "/rest/services/getServiceBrokerInfo/" + escaped)
                              : Provisioning("GET", kBrokers + escaped);
  }
  // The document is taken by value and gets "originalName" spliced in after its brace. The
  // caller's copy stays unchanged. The query is appended to both route forms, so
  // "?allowRename=true" reaches either back end.
  Reply Update(const std::string& escaped, const std::string& original, std::string document,
               const std::string& query) {
    document.insert(1, "\"originalName\": " + Json(original).dump() + ", ");
    return GetParam().console ? Console("PUT", "/rest/services/updateServiceBroker" + query, document)
                              : Provisioning("PUT", kBrokers + escaped + query, document);
  }
  // The body carries the same escaped name as the path. The provisioning route checks that the two
  // agree (see the "delete naming another broker" case), so both must be filled alike.
  Reply Delete(const std::string& escaped) {
    const std::string body = Json{{"name", escaped}}.dump();
    return GetParam().console ? Console("PUT", "/rest/services/deleteServiceBroker", body)
                              : Provisioning("DELETE", kBrokers + escaped, body);
  }
  bool Exists(const Reply& found) {
    if (GetParam().console) return found.status == 200 && found.json()["broker_exists"] == true;
    return found.status == 200;
  }
};

TEST_P(BrokerLifecycleTest, CreatedBrokerIsShownUpdatedRenamedAndDeleted) {
  Reply created = Create(BrokerDocument("my broker+1"));
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.json()["name"], "my broker+1");
  EXPECT_EQ(created.json()["warnings"], Json::array());

  Reply found = Find("my%20broker%2B1");
  ASSERT_TRUE(Exists(found)) << found.body;
  EXPECT_EQ(found.json()["broker_url"], "https://broker.example/v2");
  if (GetParam().console) {
    EXPECT_EQ(found.json()["creatorId"], "admin@sandbox.example");
    EXPECT_EQ(found.json()["owningOrg"], "sandbox-org");
  } else {
    EXPECT_EQ(found.json()["created_by"]["user_name"], "sandbox-admin");
    EXPECT_EQ(found.json()["owningOrganization"], "sandbox-org");
    EXPECT_FALSE(found.json()["owningOrgId"].get<std::string>().empty());
  }

  Reply updated =
      Update("my%20broker%2B1", "my broker+1", BrokerDocument("my broker+1", "https://moved.example"), "");
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(Find("my%20broker%2B1").json()["broker_url"], "https://moved.example");

  // A change of name needs ?allowRename=true; without it the service refuses (see the "rename
  // without allowRename" case). Afterwards the old escaped name no longer resolves and the escaped
  // new name does.
  Reply renamed = Update("my%20broker%2B1", "my broker+1", BrokerDocument("ブローカー"), "?allowRename=true");
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_FALSE(Exists(Find("my%20broker%2B1")));
  EXPECT_TRUE(Exists(Find("%E3%83%96%E3%83%AD%E3%83%BC%E3%82%AB%E3%83%BC")));

  EXPECT_EQ(Delete("%E3%83%96%E3%83%AD%E3%83%BC%E3%82%AB%E3%83%BC").status, 204);
  Reply gone = Find("%E3%83%96%E3%83%AD%E3%83%BC%E3%82%AB%E3%83%BC");
  EXPECT_FALSE(Exists(gone));
  if (GetParam().console) {
    EXPECT_EQ(gone.json(), Json({{"broker_exists", false}}));
  } else {
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.message(), "Service broker 'ブローカー' was not found.");
  }
  // A second delete of the same broker is refused with 404 and the same message on both back ends,
  // so deletion is not idempotent.
  Reply again = Delete("%E3%83%96%E3%83%AD%E3%83%BC%E3%82%AB%E3%83%BC");
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(again.message(), "Service broker 'ブローカー' was not found.");
}

// The generated names end in Console and Provisioning, taken from BrokerBackEnd::name.
INSTANTIATE_TEST_SUITE_P(BackEnds, BrokerLifecycleTest,
                         ::testing::Values(BrokerBackEnd{"Console", true},
                                           BrokerBackEnd{"Provisioning", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CatalogServiceTest, SeededBrokersAreFoundByTheirEncodedNames) {
  // The seeded broker has an admin creator on the console view.
  Reply data = Console("GET", "/rest/services/getServiceBrokerInfo/sandbox-data-broker");
  EXPECT_EQ(data.json()["creatorId"], "admin@sandbox.example");
  // Registered by a client: no creator, no organisation.
  Reply ai = Provisioning("GET", kBrokers + "AI%20%E3%82%B5%E3%83%BC%E3%83%93%E3%82%B9%20broker");
  // The creator object has empty user fields and only a client_id, and the organisation is an
  // empty string.
  ASSERT_EQ(ai.status, 200) << ai.body;
  EXPECT_EQ(ai.json()["created_by"],
            Json({{"user_name", ""}, {"user_id", ""}, {"client_id", "sandbox-provisioner"}}));
  EXPECT_EQ(ai.json()["owningOrganization"], "");
}

TEST_F(CatalogServiceTest, WarningsTellWhatABrokerChangeDidNotDo) {
  struct Case {
    const char* name;
    std::string method, path, body;
    std::vector<std::string> warnings;
  };
  const std::string update_body = "{\"originalName\": \"sandbox-data-broker\", " +
                                  BrokerDocument("sandbox-data-broker", "https://data.example", "").substr(1);
  // Each case expects exactly one warning. In the organisation case the first organisation is
  // known, so only 'nowhere' is warned about. All cases share one service in order, so the names
  // b1, b2 and b3 stay distinct and avoid a 409.
  const Case cases[] = {
      {"plain HTTP",
       "POST",
       "/rest/services/newServiceBroker",
       BrokerDocument("b1", "http://b1.example"),
       {"Broker URL 'http://b1.example' is not encrypted; use https outside a test system."}},
      {"unknown organisation",
       "POST",
       "/rest/services/newServiceBroker",
       BrokerDocument(
           "b2", "https://b2.example",
           R"("visibilities": [{"organization_name": "研究開発部"}, {"organization_name": "nowhere"}])"),
       {"Organization 'nowhere' was not found; no visibility was set for it."}},
      {"no billing",
       "POST",
       "/rest/services/newServiceBroker?noBSSProxy=true",
       BrokerDocument("b3"),
       {"Billing is off for the service offerings of broker 'b3'."}},
      {"no syndication",
       "PUT",
       "/rest/services/updateServiceBroker?syndication=false",
       "{\"ignoreVisibilities\": true, " + update_body.substr(1),
       {"The change to broker 'sandbox-data-broker' was not syndicated to other regions."}},
  };
  // Any 2xx passes, since a create answers 201 and an update answers 200. Only the warnings list
  // is compared exactly.
  for (const Case& c : cases) {
    Reply reply = Console(c.method, c.path, c.body);
    ASSERT_LT(reply.status, 300) << c.name << ": " << reply.body;
    EXPECT_EQ(reply.json()["warnings"], Json(c.warnings)) << c.name;
  }
}

TEST_F(CatalogServiceTest, BrokerChangesThatAreRefused) {
  struct Case {
    const char* name;
    std::string method, path, body;
    int status;
    std::string message;
    // Defaults to false, so only the 403 case is sent with the developer token.
    bool developer = false;
  };
  const std::string update = "/rest/services/updateServiceBroker";
  const Case cases[] = {
      {"not JSON", "POST", "/rest/services/newServiceBroker", "{\"name\": ", 400,
       "The request body is not valid JSON."},
      {"no name", "POST", "/rest/services/newServiceBroker",
       R"({"broker_url": "https://b.example", "auth_username": "", "auth_password": "", "ignoreVisibilities": true})",
       400, "\"name\" is required."},
      {"URL not a string", "POST", "/rest/services/newServiceBroker",
       R"({"name": "b", "broker_url": 7, "auth_username": "", "auth_password": "", "ignoreVisibilities": true})",
       400, "\"broker_url\" must be a string."},
      {"URL not a web URL", "POST", kBrokers, BrokerDocument("b", "ftp://b.example"), 400,
       "\"broker_url\" must be an http or https URL."},
      {"no visibilities", "POST", "/rest/services/newServiceBroker",
       BrokerDocument("b", "https://b.example", ""), 400,
       "\"visibilities\" is required unless \"ignoreVisibilities\" is true."},
      {"blank organisation", "POST", "/rest/services/newServiceBroker",
       BrokerDocument("b", "https://b.example", R"("visibilities": [{"organization_name": "  "}])"), 400,
       "Each visibility needs a non-blank \"organization_name\"."},
      {"name taken", "POST", "/rest/services/newServiceBroker", BrokerDocument("sandbox-data-broker"), 409,
       "Service broker 'sandbox-data-broker' already exists."},
      {"update without originalName", "PUT", update, BrokerDocument("x"), 400,
       "\"originalName\" must name the broker to update."},
      {"update of an unknown broker", "PUT", update,
       "{\"originalName\": \"x\", " + BrokerDocument("x").substr(1), 404,
       "Service broker 'x' was not found."},
      {"rename without allowRename", "PUT", update,
       "{\"originalName\": \"sandbox-data-broker\", " + BrokerDocument("new").substr(1), 400,
       "Service broker 'sandbox-data-broker' cannot be renamed to 'new' without allowRename."},
      {"delete without a name", "PUT", "/rest/services/deleteServiceBroker", "{}", 400,
       "The request body must be a JSON object with the broker's \"name\"."},
      {"delete naming another broker in the body", "DELETE", kBrokers + "sandbox-data-broker",
       R"({"name": "x"})", 400, "The broker named in the path and in the body differ."},
      {"delete as a plain user", "PUT", "/rest/services/deleteServiceBroker",
       R"({"name": "sandbox-data-broker"})", 403,
       "You are not authorized to perform the requested action: it needs administrator rights.", true},
      {"delete with the wrong method", "DELETE", "/rest/services/deleteServiceBroker", "", 405,
       "Method DELETE is not allowed on /rest/services/deleteServiceBroker."},
  };
  for (const Case& c : cases) {
    // Routing by prefix sends the two provisioning-path cases to the provisioning listener and all
    // others to the console listener.
    httplib::Client& client = c.path.starts_with(kBrokers) ? *provisioning_ : *console_;
    Reply reply = Send(client, c.method, c.path, c.body,
                       c.developer ? service_.developer_access_token() : service_.access_token());
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    EXPECT_EQ(reply.message(), c.message) << c.name;
  }
  // After every refused change, the seeded broker still has its original URL, so no refusal left a
  // partial write behind.
  EXPECT_EQ(Console("GET", "/rest/services/getServiceBrokerInfo/sandbox-data-broker").json()["broker_url"],
            "https://data-broker.sandbox.example/v2")
      << "no refused change took effect";
}

// ---- Offerings and templates

TEST_F(CatalogServiceTest, OfferingListHasTheConsoleShapeAndSeededTexts) {
  Reply list = Console("GET", kOfferings);
  ASSERT_EQ(list.status, 200);
  const Json answer = list.json();
  // Twelve offerings are seeded. Deletions later in this file count down from this number.
  EXPECT_EQ(answer["total_results"], 12);
  ASSERT_EQ(answer["resources"].size(), 12u);
  const Json& first = answer["resources"][0];
  std::vector<std::string> metadata_keys, entity_keys;
  // nlohmann iterates keys sorted, so these lists say which keys exist, not the order in which
  // they were sent.
  for (auto it = first["metadata"].begin(); it != first["metadata"].end(); ++it)
    metadata_keys.push_back(it.key());
  for (auto it = first["entity"].begin(); it != first["entity"].end(); ++it) entity_keys.push_back(it.key());
  // nlohmann::json sorts keys; the order on the wire is checked on the text below.
  EXPECT_EQ(metadata_keys, (std::vector<std::string>{"created_at", "guid", "updated_at", "url"}));
  // Only the number of entity keys is pinned here; their names are not.
  EXPECT_EQ(entity_keys.size(), 17u);
  // The raw body is searched so that the wire order label, provider, description of the first
  // entity is checked.
  EXPECT_NE(
      list.body.find(
          "\"entity\":{\"label\":\"postgresql\",\"provider\":\"Sandbox Data Services\",\"description\""),
      std::string::npos);
  const std::vector<std::string> labels = Labels();
  // Labels in several scripts must all survive the round trip through JSON.
  for (const char* label : {"画像認識", "数据仓库", "Speech to Text", "mail-relay"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
}

TEST_F(CatalogServiceTest, OfferingsAreUpdatedByLabelAndDeleted) {
  Reply updated = Console("PUT", "/rest/services/updateServiceOfferingByName/Speech+to+Text",
                          R"({"version": "2.1.0", "tags": []})");
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(updated.json()["entity"]["version"], "2.1.0");
  EXPECT_EQ(updated.json()["entity"]["tags"], Json::array());
  // The body names only version and tags, so fields it leaves out, like description, keep their
  // seeded values.
  EXPECT_EQ(updated.json()["entity"]["description"], "Transcribes audio into text");
  // The GUID is what the metadata and icon routes take instead of the label.
  const std::string guid = updated.json()["metadata"]["guid"];

  EXPECT_EQ(
      Console("PUT", "/rest/services/serviceOffering/" + guid + "?isNew=true", R"({"displayName": "音声"})")
          .status,
      201);
  EXPECT_EQ(Console("PUT", "/rest/services/serviceOffering/" + guid + "?isNew=true", "{}").status, 409);
  EXPECT_EQ(Console("PUT", "/rest/services/serviceOffering/" + guid, R"({"displayName": "STT"})").status,
            204);

  // Put is called directly so the body goes out with an image Content-Type. The three bytes sent
  // are all the icon there is; the service only checks the type and the size in the path.
  httplib::Headers image = {{"Authorization", service_.access_token()}};
  auto icon = console_->Put("/rest/services/" + guid + "/icon/32x32", image, std::string("\xff\xd8\xff", 3),
                            "image/jpeg");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->status, 204);

  EXPECT_EQ(
      Console("DELETE", "/rest/services/deleteServiceOffering/%E7%94%BB%E5%83%8F%E8%AA%8D%E8%AD%98").status,
      204);
  const std::vector<std::string> labels = Labels();
  EXPECT_EQ(labels.size(), 11u);
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "画像認識"), labels.end());
  EXPECT_EQ(Console("GET", kOfferings).json()["total_results"], 11);
  // The metadata is kept as a JSON string inside the "extra" field, so the escaped inner quotes
  // are matched in the raw body.
  EXPECT_NE(Console("GET", kOfferings).body.find(R"("extra":"{\"displayName\":\"STT\"}")"),
            std::string::npos);
}

TEST_F(CatalogServiceTest, DeletingABrokerTakesItsOfferingsAlong) {
  ASSERT_EQ(Console("PUT", "/rest/services/deleteServiceBroker",
                    R"({"name": "AI%20%E3%82%B5%E3%83%BC%E3%83%93%E3%82%B9%20broker"})")
                .status,
            204);
  const std::vector<std::string> labels = Labels();
  EXPECT_EQ(labels.size(), 9u);
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "translator"), labels.end());
}

TEST_F(CatalogServiceTest, OfferingRequestsThatAreRefused) {
  struct Case {
    const char* name;
    std::string method, path, body, content_type;
    int status;
    std::string message;
  };
  // The first listed offering's GUID, so the icon cases reach a real offering and fail only on
  // their type or size.
  const std::string guid = Console("GET", kOfferings).json()["resources"][0]["metadata"]["guid"];
  const Case cases[] = {
      {"label differs in case", "DELETE", "/rest/services/deleteServiceOffering/POSTGRESQL", "", "", 404,
       "Service offering 'POSTGRESQL' was not found."},
      {"%2B is a plus, not a space", "PUT", "/rest/services/updateServiceOfferingByName/Speech%2Bto%2BText",
       "{}", "application/json", 404, "Service offering 'Speech+to+Text' was not found."},
      {"timeout as a number", "PUT", "/rest/services/updateServiceOfferingByName/postgresql",
       R"({"timeout": 60})", "application/json", 400, "\"timeout\" must be a string."},
      {"metadata for an unknown GUID", "PUT", "/rest/services/serviceOffering/nope", "{}", "application/json",
       404, "Service offering 'nope' was not found."},
      {"icon that is not an image", "PUT", "/rest/services/" + guid + "/icon/32x32", "{}", "application/json",
       415, "An icon must be sent as an image (Content-Type image/...)."},
      {"icon of a strange size", "PUT", "/rest/services/" + guid + "/icon/huge", "x", "image/png", 400,
       "Icon size 'huge' is not of the form 32x32."},
      {"broken percent-encoding", "DELETE", "/rest/services/deleteServiceOffering/%E7%9", "", "", 400,
       "The path holds a malformed percent-encoding."},
      {"new offering without a label", "POST", "/rest/services/newServiceOffering/", R"({"provider": "p"})",
       "application/json", 400, "\"label\" is required."},
      {"new offering that exists", "POST", "/rest/services/newServiceOffering/",
       R"({"label": "postgresql", "provider": "Sandbox Data Services"})", "application/json", 409,
       "Service offering 'postgresql' of provider 'Sandbox Data Services' already exists."},
  };
  for (const Case& c : cases) {
    // An empty content_type combined with an empty body sends no Content-Type at all, as the two
    // DELETE cases do.
    Reply reply = Send(*console_, c.method, c.path, c.body, service_.access_token(), c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    EXPECT_EQ(reply.message(), c.message) << c.name;
  }
  // Still 12 offerings, so none of the refused requests changed anything.
  EXPECT_EQ(Labels().size(), 12u);
}

TEST_F(CatalogServiceTest, TemplatesAreRegisteredAndDeregistered) {
  const std::string body = R"({"templateMetadataUrl": "https://t.example/meta.json"})";
  EXPECT_EQ(Console("PUT", "/rest/templates/my+template", body).status, 201);
  EXPECT_EQ(Console("PUT", "/rest/templates/my+template", body).status, 200) << "registering again replaces";
  Json registry = Console("GET", "/rest/templates/registry").json();
  EXPECT_EQ(registry.size(), 5u);
  EXPECT_EQ(registry["my template"], "https://t.example/meta.json");
  EXPECT_EQ(registry["データ分析-notebook"], "https://templates.sandbox.example/data-notebook/metadata.json");

  EXPECT_EQ(Console("DELETE", "/rest/templates/my+template").status, 204);
  Reply again = Console("DELETE", "/rest/templates/my+template");
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(again.message(), "Template 'my template' was not found.");
  EXPECT_EQ(Console("PUT", "/rest/templates/t", R"({"templateMetadataUrl": "file:///etc/passwd"})").message(),
            "\"templateMetadataUrl\" must be an http or https URL.");
  // A developer token may read the registry but not register templates.
  EXPECT_EQ(Send(*console_, "PUT", "/rest/templates/t", body, service_.developer_access_token()).status, 403);
  EXPECT_EQ(Send(*console_, "GET", "/rest/templates/registry", "", service_.developer_access_token()).status,
            200);
  EXPECT_EQ(Console("GET", "/rest/templates/registry").json().size(), 4u);
}

// ---- Tokens

TEST_F(CatalogServiceTest, ExpiredTokenIsRefusedUntilRefreshed) {
  const std::string old_access = service_.access_token();
  const std::string old_refresh = service_.refresh_token();
  // The token decodes to the admin user that the broker tests expect as creator.
  EXPECT_EQ(common::configuration::DecodeTokenClaims(old_access).user_name, "sandbox-admin");
  EXPECT_EQ(Console("GET", kOfferings).status, 200);

  // After expiry the old token is refused on both the console and the provisioning listener, even
  // on /info.
  service_.ExpireAccessTokens();
  Reply refused = Send(*console_, "GET", kOfferings, "", old_access);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.message(), "The access token is invalid or has expired.");
  EXPECT_EQ(Send(*provisioning_, "GET", "/info", "", old_access).status, 401);

  Reply refreshed = Refresh(old_refresh);
  ASSERT_EQ(refreshed.status, 200) << refreshed.body;
  EXPECT_EQ(refreshed.json()["token_type"], "bearer");
  const std::string new_access = "bearer " + refreshed.json()["access_token"].get<std::string>();
  EXPECT_EQ(new_access, service_.access_token());
  EXPECT_EQ(refreshed.json()["refresh_token"], service_.refresh_token());
  EXPECT_NE(service_.refresh_token(), old_refresh);
  EXPECT_EQ(Send(*console_, "GET", kOfferings, "", new_access).status, 200);
  EXPECT_EQ(Send(*console_, "GET", kOfferings, "", old_access).status, 401);

  Reply reused = Refresh(old_refresh);
  EXPECT_EQ(reused.status, 401);
  EXPECT_EQ(reused.json(),
            Json({{"error", "invalid-token"}, {"error_description", "Token has expired or was revoked"}}));
}

TEST_F(CatalogServiceTest, RequestsWithoutAGoodTokenAreRefused) {
  struct Case {
    const char* name;
    std::string authorization;
  };
  const Case cases[] = {
      {"no header", ""},
      {"unknown token", "bearer not-a-token"},
      {"another scheme", "Basic Y2Y6"},
      {"token without its type", service_.access_token().substr(7)},
  };
  for (const Case& c : cases) {
    // Every bad header is tried on three routes: the console listing, provisioning /info and a
    // provisioning broker lookup.
    for (auto [client, path] : {std::pair{console_.get(), kOfferings},
                                {provisioning_.get(), std::string("/info")},
                                {provisioning_.get(), kBrokers + "sandbox-data-broker"}}) {
      EXPECT_EQ(Send(*client, "GET", path, "", c.authorization).status, 401) << c.name << " " << path;
    }
  }
  // The same bare token with a capitalised scheme is accepted, so only the scheme's case was
  // ignored.
  EXPECT_EQ(Send(*console_, "GET", kOfferings, "", "Bearer " + service_.access_token().substr(7)).status, 200)
      << "the scheme is case-insensitive";
  EXPECT_EQ(Send(*console_, "GET", "/", "").status, 200) << "the endpoint probe needs no token";
}

TEST_F(CatalogServiceTest, TokenRequestsThatAreRefused) {
  struct Case {
    const char* name;
    std::string authorization, body, content_type;
    int status;
    std::string error;
  };
  const std::string refresh =
      "grant_type=refresh_token&refresh_token=" + service_.refresh_token() + "&scope=";
  const Case cases[] = {
      {"no client credentials", "", refresh, "application/x-www-form-urlencoded", 401, "unauthorized"},
      {"another client", "Basic YWRtaW46", refresh, "application/x-www-form-urlencoded", 401, "unauthorized"},
      {"JSON instead of a form", "Basic Y2Y6", R"({"grant_type": "refresh_token"})", "application/json", 400,
       "invalid_request"},
      {"password grant", "Basic Y2Y6", "grant_type=password&username=a&password=b",
       "application/x-www-form-urlencoded", 400, "unsupported_grant_type"},
      {"no refresh token", "Basic Y2Y6",
       "grant_type=refresh_token&scope=", "application/x-www-form-urlencoded", 400, "invalid_request"},
      {"unknown refresh token", "Basic Y2Y6", "grant_type=refresh_token&refresh_token=nope&scope=",
       "application/x-www-form-urlencoded", 401, "invalid-token"},
  };
  for (const Case& c : cases) {
    Reply reply = Send(*token_, "POST", "/oauth/token", c.body, c.authorization, c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    // Only the OAuth "error" code is compared; a refusal may phrase its description freely.
    EXPECT_EQ(reply.json()["error"], c.error) << c.name;
  }
  EXPECT_EQ(Refresh(service_.refresh_token()).status, 200) << "the refused requests used nothing up";
}

// ---- Switches

TEST_F(CatalogServiceTest, FaultsAnswerLikeADeploymentInTrouble) {
  struct Case {
    FaultKind kind;
    int status;            // 0: no answer arrives
    const char* contains;  // in the body
    bool json;
  };
  const Case cases[] = {
      {FaultKind::kError, 503, R"("message":"The catalog service failed (status 503); try again later.")",
       true},
      {FaultKind::kErrorNoMessage, 503, R"({"status":503,"statusCode":503})", true},
      {FaultKind::kErrorText, 503, "<h1>Service unavailable</h1>", false},
      {FaultKind::kGarbage, 200, "please sign in again", false},
      {FaultKind::kCut, 0, "", false},
      {FaultKind::kEmpty, 200, "", false},
  };
  for (const Case& c : cases) {
    // The fault carries status 503 and a count of 1 on the console only. The garbage and empty
    // kinds still answer 200, so the status field does not apply to them.
    service_.SetFault(Fault{c.kind, 503, {Listener::kConsole}, 1});
    Reply reply = Console("GET", "/rest/templates/registry");
    const std::string name(FaultKindName(c.kind));
    EXPECT_EQ(reply.status, c.status) << name;
    EXPECT_NE(reply.body.find(c.contains), std::string::npos) << name << ": " << reply.body;
    EXPECT_EQ(Json::accept(reply.body), c.json) << name;
    // Only a cut connection gives no answer, and httplib reports it as a read error.
    if (c.status == 0) {
      EXPECT_EQ(reply.error, httplib::Error::Read) << name;
    }
    // The single hit was used up, so the next request gets a normal 200. Each case therefore
    // starts from a healthy service.
    EXPECT_EQ(Console("GET", "/rest/templates/registry").status, 200)
        << name << ": a count of 1 hits one request";
  }
}

TEST_F(CatalogServiceTest, FaultHitsItsListenersForItsCount) {
  // The count of 3 is shared by the provisioning and token listeners. Provisioning, token and
  // provisioning again use the three hits, the fourth request answers 200, the console is never
  // touched, and afterwards fault() reports kNone.
  service_.SetFault(Fault{FaultKind::kError, 500, {Listener::kProvisioning, Listener::kToken}, 3});
  EXPECT_EQ(Console("GET", kOfferings).status, 200);
  EXPECT_EQ(Provisioning("GET", "/info").status, 500);
  EXPECT_EQ(Refresh(service_.refresh_token()).status, 500);
  EXPECT_EQ(Provisioning("GET", "/info").status, 500);
  EXPECT_EQ(Provisioning("GET", "/info").status, 200);
  EXPECT_EQ(service_.fault().kind, FaultKind::kNone);
}

TEST_F(CatalogServiceTest, HangingAnswerEndsWhenTheClientGivesUp) {
  service_.SetFault(Fault{FaultKind::kHang, 500, {Listener::kConsole}, 1});
  // A 300 ms limit makes the client give up on the hanging answer with Error::Read instead of
  // waiting 30 s.
  console_->set_read_timeout(0, 300000);
  Reply reply = Console("GET", "/");
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.error, httplib::Error::Read);
  console_->set_read_timeout(30, 0);  // the next answer comes, however busy the machine
  EXPECT_EQ(Console("GET", "/").status, 200);
}

TEST_F(CatalogServiceTest, HangingAnswerEndsWhenTheServiceStops) {
  // With a count of 0 the hang keeps applying, so only Stop can end the waiting request.
  service_.SetFault(Fault{FaultKind::kHang, 500, {Listener::kConsole}, 0});
  std::thread waiting([this] { EXPECT_NE(Console("GET", "/").status, 200); });
  // Polls up to 2000 times at 5 ms, about 10 s, until the request is counted. Stop and join happen
  // before FAIL because destroying a joinable std::thread calls std::terminate.
  for (int tries = 0; service_.counts(Listener::kConsole).requests == 0; ++tries) {
    if (tries == 2000) {
      service_.Stop();
      waiting.join();
      FAIL() << "the request never reached the service";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  service_.Stop();
  waiting.join();
}

// The answers a client must bound: their status and what they announce, a body that reads as an
// offering list, and an end once the client goes: more of them than the service has workers,
// each left after 1 MiB (one that went on sending would keep its worker, and the last requests
// would go unanswered); the endless one also ends when the service stops.
TEST_F(CatalogServiceTest, AnswersWithoutEndStopWhenTheClientGoes) {
  struct Case {
    FaultKind kind;
    // nullopt leaves the fault's status unset, and the answer is then 200 (see answer_status).
    std::optional<int> status;
    int answer_status;
    // Empty means no Content-Length header, since get_header_value returns an empty string when
    // the header is absent.
    std::string content_length;
  };
  const Case cases[] = {
      {FaultKind::kEndless, std::nullopt, 200, ""},
      {FaultKind::kEndless, 500, 500, ""},
      {FaultKind::kHugeLength, std::nullopt, 200, "8589934592"},
      {FaultKind::kHugeLength, 503, 503, "8589934592"},
  };
  constexpr size_t kEnough = 1024 * 1024;
  // The response handler records status and Content-Length. The content receiver appends each
  // chunk and returns more(); a false return cancels the request, so each bounded read ends with
  // Error::Canceled.
  auto take = [&](httplib::Client& client, int& status, std::string& length, std::string& body,
                  const std::function<bool()>& more) {
    body.clear();
    return client.Get(
        "/", {{"Authorization", service_.access_token()}},
        [&](const httplib::Response& res) {
          status = res.status;
          length = res.get_header_value("Content-Length");
          return true;
        },
        [&](const char* data, size_t size) {
          body.append(data, size);
          return more();
        });
  };
  for (const Case& c : cases) {
    const std::string name(FaultKindName(c.kind));
    // The fault applies to the console only.
    service_.SetFault(Fault{c.kind, c.status, {Listener::kConsole}});
    // Each of the 20 reads uses a new client and connection. If the service kept a worker busy
    // after a client left, a later read here would not be answered.
    for (int i = 0; i < 20; ++i) {
      auto client = ClientFor(service_.console_url());
      int status = 0;
      std::string length, body;
      const auto result = take(*client, status, length, body, [&] { return body.size() < kEnough; });
      ASSERT_EQ(result.error(), httplib::Error::Canceled) << name << " request " << i;
      EXPECT_EQ(status, c.answer_status) << name;
      EXPECT_EQ(length, c.content_length) << name;
      EXPECT_TRUE(body.starts_with(R"({"total_results":12,"total_pages":1,"prev_url":null,"next_url":null,)"
                                   R"("resources":[{"metadata":{"guid":)"))
          << name << ": " << body.substr(0, 200);
      // Searching from the midpoint shows that offering records keep repeating well into the first
      // MiB.
      EXPECT_NE(body.find(R"(}},{"metadata":{"guid":)", kEnough / 2), std::string::npos) << name;
    }
  }

  // The reader never cancels. It clears its body on every chunk to bound memory and publishes the
  // chunk size atomically. The main thread waits for data, then stops the service, which must end
  // the stream for join to return.
  service_.SetFault(Fault{FaultKind::kEndless});
  std::atomic<size_t> received{0};
  std::thread reading([&] {
    auto client = ClientFor(service_.console_url());
    int status = 0;
    std::string length, body;
    take(*client, status, length, body, [&] {
      received = body.size();
      body.clear();
      return true;
    });
  });
  while (received == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  service_.Stop();
  reading.join();
}

TEST_F(CatalogServiceTest, ProvisioningModes) {
  struct Case {
    ProvisioningMode mode;
    int info_status;
    bool supports;
    int broker_status;
  };
  const Case cases[] = {
      {ProvisioningMode::kOn, 200, true, 200},
      {ProvisioningMode::kOff, 200, false, 404},
      {ProvisioningMode::kInfoNotFound, 404, false, 404},
  };
  for (const Case& c : cases) {
    service_.SetProvisioning(c.mode);
    const std::string name(ProvisioningModeName(c.mode));
    Reply info = Provisioning("GET", "/info");
    EXPECT_EQ(info.status, c.info_status) << name;
    // Provisioning /info has no body worth checking when it answers 404.
    if (c.info_status == 200) {
      EXPECT_EQ(info.json()["supports"]["service_broker_cli"], c.supports) << name;
    }
    EXPECT_EQ(Provisioning("GET", kBrokers + "sandbox-data-broker").status, c.broker_status) << name;
    // The console's broker lookup answers 200 in every mode, so the mode switches only the
    // provisioning routes.
    EXPECT_EQ(Console("GET", "/rest/services/getServiceBrokerInfo/sandbox-data-broker").status, 200) << name;
  }
}

TEST_F(CatalogServiceTest, ControlApiSetsTheSwitches) {
  auto control = ClientFor(service_.console_url());
  auto post = [&](const std::string& path) {
    return Send(*control, "POST", "/_sandbox/" + path, "", "", "");
  };

  Reply fault = post("fault?kind=error-text&status=502&on=console,token&count=2");
  ASSERT_EQ(fault.status, 200) << fault.body;
  EXPECT_EQ(fault.json()["fault"],
            Json({{"kind", "error-text"}, {"status", 502}, {"on", {"console", "token"}}, {"count", 2}}));
  EXPECT_EQ(Console("GET", "/").status, 502);
  // DELETE clears the fault, although one hit of the count of 2 is still left.
  EXPECT_EQ(Send(*control, "DELETE", "/_sandbox/fault").status, 200);
  EXPECT_EQ(Console("GET", "/").status, 200);

  EXPECT_EQ(post("provisioning?mode=info-404").json()["provisioning_mode"], "info-404");
  EXPECT_EQ(Provisioning("GET", "/info").status, 404);

  const std::string token = service_.access_token();
  EXPECT_EQ(post("expire-token").status, 200);
  EXPECT_EQ(Send(*console_, "GET", kOfferings, "", token).status, 401);

  struct Bad {
    std::string path, message;
  };
  const Bad bad[] = {
      {"fault?kind=explode",
       "unknown fault 'explode' (none, error, error-no-message, error-text, garbage, hang, cut, empty, "
       "endless, huge-length, huge-header)"},
      {"fault?kind=error&status=200", "fault status must be a number from 400 to 599"},
      {"fault?kind=error&on=console,web", "unknown listener 'web' (console, provisioning, token, all)"},
      {"fault?kind=error&count=-1", "fault count must be a number from 0 to 1000000"},
      {"provisioning?mode=maybe", "mode must be on, off or info-404"},
  };
  for (const Bad& b : bad) EXPECT_EQ(post(b.path).message(), b.message) << b.path;
  // Unknown control paths answer 404.
  EXPECT_EQ(post("nothing").status, 404);

  const Json state = Send(*control, "GET", "/_sandbox/state").json();
  EXPECT_EQ(state["console"], service_.console_url());
  EXPECT_EQ(state["token"], service_.token_url());
  EXPECT_EQ(state["access_token"], service_.access_token());
  EXPECT_EQ(state["offerings"], 12);
}

// With keep-alive, the three console requests share one connection. The second client adds
// another, and its state request is not counted. That gives console 2 connections and 4 requests
// (3 listings plus "/"), and provisioning 1 connection and 2 requests.
TEST_F(CatalogServiceTest, ConnectionsAndRequestsAreCountedPerListener) {
  console_->set_keep_alive(true);
  provisioning_->set_keep_alive(true);
  for (int i = 0; i < 3; ++i) Console("GET", kOfferings);
  Provisioning("GET", "/info");
  Provisioning("GET", kBrokers + "sandbox-data-broker");
  auto other = ClientFor(service_.console_url());  // a second connection to the same host
  Send(*other, "GET", "/");
  Send(*other, "GET", "/_sandbox/state");  // the control API is not counted

  auto counts = [this](Listener l) {
    return std::pair{service_.counts(l).connections, service_.counts(l).requests};
  };
  EXPECT_EQ(counts(Listener::kConsole), std::pair(2, 4));
  EXPECT_EQ(counts(Listener::kProvisioning), std::pair(1, 2));
  EXPECT_EQ(counts(Listener::kToken), std::pair(0, 0));
  EXPECT_EQ(service_.StateJson()["counts"]["console"], Json({{"connections", 2}, {"requests", 4}}));

  service_.ResetCounts();
  Console("GET", kOfferings);
  // After the reset, the kept connection is counted once more when it carries its next request,
  // giving 1 and 1.
  EXPECT_EQ(counts(Listener::kConsole), std::pair(1, 1)) << "a kept connection counts again after a reset";
}

TEST_F(CatalogServiceTest, RequestsAreNotKeptUnlessAsked) {
  Console("GET", kOfferings);
  // Even a broker-creating POST leaves no journal entry by default.
  Provisioning("POST", kBrokers, BrokerDocument("kept nowhere"));
  EXPECT_TRUE(service_.requests().empty());
  EXPECT_EQ(service_.counts(Listener::kProvisioning).requests, 1) << "still counted";
}

TEST(CatalogServiceJournalTest, RecordedRequestsAreKeptInOrderUntilReset) {
  CatalogServiceOptions options;
  options.record_requests = true;
  // With record_requests the service keeps the listener, method, target, Authorization and body of
  // each non-control request, in arrival order.
  CatalogService service(options);
  service.Start();
  auto console = ClientFor(service.console_url());
  auto provisioning = ClientFor(service.provisioning_url());
  const std::string document = BrokerDocument("journal broker");
  Send(*console, "GET", kOfferings, "", service.access_token());
  Send(*console, "GET", "/_sandbox/state");  // control requests are left out
  Send(*provisioning, "POST", kBrokers + "?noBSSProxy=true", document, service.access_token());

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].listener, Listener::kConsole);
  EXPECT_EQ(requests[0].method + " " + requests[0].target, "GET " + kOfferings);
  EXPECT_EQ(requests[0].authorization, service.access_token());
  EXPECT_EQ(requests[1].listener, Listener::kProvisioning);
  EXPECT_EQ(requests[1].method + " " + requests[1].target, "POST " + kBrokers + "?noBSSProxy=true");
  EXPECT_EQ(requests[1].body, document);

  // ResetCounts also empties the journal.
  service.ResetCounts();
  EXPECT_TRUE(service.requests().empty());
}

// The 10000 generated offerings come after the 12 seeded ones, with five-digit numbers. So index
// 12 holds 00001 and index 10011 holds 10000, for 10012 in all.
TEST(CatalogServiceGeneratedTest, TenThousandGeneratedOfferingsAreListed) {
  CatalogServiceOptions options;
  options.generated_offerings = 10000;
  CatalogService service(options);
  service.Start();
  auto client = ClientFor(service.console_url());
  Reply list = Send(*client, "GET", kOfferings, "", service.access_token());
  ASSERT_EQ(list.status, 200);
  const Json answer = list.json();
  EXPECT_EQ(answer["total_results"], 10012);
  ASSERT_EQ(answer["resources"].size(), 10012u);
  EXPECT_EQ(answer["resources"][12]["entity"]["label"], "bench-service-00001");
  EXPECT_EQ(answer["resources"][10011]["entity"]["label"], "bench-service-10000");
  // Listing twice gives byte-identical bodies.
  EXPECT_EQ(Send(*client, "GET", kOfferings, "", service.access_token()).body, list.body);
}

// With tls_dir set, the CA is written there as ca.pem. Every listener then verifies against it.
// Any status counts as success here, since the test is about the TLS handshake, not the route.
TEST(CatalogServiceHttpsTest, ClientsTrustTheWrittenCa) {
  testing::TempDir dir;
  CatalogServiceOptions options;
  options.https = true;
  options.tls_dir = dir.path();
  CatalogService service(options);
  service.Start();
  EXPECT_EQ(service.ca_file(), dir.path() / "ca.pem");
  for (const std::string& url : {service.console_url(), service.provisioning_url(), service.token_url()}) {
    ASSERT_TRUE(url.starts_with("https://localhost:")) << url;
    httplib::Client trusting(url);
    trusting.set_ca_cert_path(service.ca_file().string());
    trusting.enable_server_certificate_verification(true);
    auto answer = trusting.Get("/info", {{"Authorization", service.access_token()}});
    ASSERT_TRUE(answer) << url << ": " << httplib::to_string(answer.error());
    EXPECT_NE(answer->status, 0);
  }
  // A ClientFor client verifies against its default roots and refuses the service's certificate.
  EXPECT_EQ(ClientFor(service.console_url())->Get("/").error(), httplib::Error::SSLServerVerification)
      << "a client that trusts only the system's roots refuses it";
}

// Without tls_dir the certificates go to a temporary directory. Destroying the service removes the
// whole directory, not just the CA file.
TEST(CatalogServiceHttpsTest, TemporaryCertificatesGoWithTheService) {
  std::filesystem::path ca;
  {
    CatalogServiceOptions options;
    options.https = true;
    CatalogService service(options);
    service.Start();
    ca = service.ca_file();
    EXPECT_TRUE(std::filesystem::exists(ca));
  }
  EXPECT_FALSE(std::filesystem::exists(ca.parent_path()));
}

}  // namespace
}  // namespace offerdesk::tools
