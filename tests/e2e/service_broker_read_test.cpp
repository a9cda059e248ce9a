// service-broker and service-broker-delete against the local catalog service, on the
// provisioning catalog (the service's default) and on the console API: what the user reads,
// the exit status and the requests that reach the service.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;

// The seeded brokers: one a user registered, one an automated client did (no user, no
// organisation).
constexpr char kDataBroker[] = "sandbox-data-broker";
// A seeded broker name with spaces and non-ASCII text: the output must show it as it stands, while
// request targets carry the percent-encoded form below.
constexpr char kAiBroker[] = "AI サービス broker";
constexpr char kAiBrokerInPath[] = "AI%20%E3%82%B5%E3%83%BC%E3%83%93%E3%82%B9%20broker";
// What the seed gave the data broker and must never be shown.
constexpr char kDataBrokerPassword[] = "d4ta-broker-s3cret";

// Ends in '/', so appending a broker name gives that broker's own path on the provisioning
// catalog.
constexpr char kBrokersPath[] = "/orv/provisioning/catalog/v2/serviceBrokers/";

// Broker requests to the console API instead of the provisioning catalog.
const Env kConsoleApi = {{"SERVICE_BROKER_ENDPOINT", "TOV"}};

// The key/value table's heading line: two empty headings, so blanks as wide as the longest
// label ("Service Broker Name:", 20) plus twice three.
const std::string kHeading = std::string(26, ' ') + "\n";

// The first line every service-broker run prints, whatever the outcome.
std::string Getting(const std::string& name) {
  return "Getting the info of service broker '" + name + "'...\n";
}

// The whole output for a broker the back end does not know, trailing blank line included; both
// back ends print the same, and the forced-delete test reuses it to confirm a deletion.
std::string NotFound(const std::string& name) {
  return Getting(name) + "FAILED\nService broker '" + name + "' was not found.\n\n";
}

// SandboxTest starts a fresh service for each test, so every test begins with both seeded brokers,
// whatever an earlier test deleted.
class ServiceBrokerTest : public SandboxTest {};

// Each case runs service-broker once and compares the exit status, the exact standard output, an
// empty standard error and the requests that reached the catalog.
TEST_F(ServiceBrokerTest, ShowsCreatorAndOwnerInTheLayoutOfEachBackEnd) {
  struct Case {
    std::string what;
    Env env;
    std::string broker;
    int status;
    std::string out;
    // "METHOD target" lines, token endpoint excluded: on the provisioning catalog a found broker
    // costs GET /info, the lookup, then GET /info again, while a 404 stops after the lookup.
    std::vector<std::string> requests;
  };
  // Request targets use the percent-encoded name, so the AI broker's path differs from the name
  // the output shows.
  const std::string data_in_path = std::string(kBrokersPath) + kDataBroker;
  const std::string ai_in_path = std::string(kBrokersPath) + kAiBrokerInPath;
  const Case cases[] = {
      // The provisioning record carries no "broker_exists": it is shown all the same.
      {"provisioning catalog, a user's broker: name(id) twice",
       {},
       kDataBroker,
       0,
       Getting(kDataBroker) + "OK\n" + kHeading +
           "Service Broker Name:   sandbox-data-broker   \n"
           "Creator:               sandbox-admin(28cccdcf-f77e-41bd-a9b5-c51b63b15224)   \n"
           "Owning Organization:   sandbox-org(2e471178-4b9b-4883-aac0-1cec4573b774)   \n"
           "\n",
       {"GET /info", "GET " + data_in_path, "GET /info"}},
      {"provisioning catalog, a client's broker: the client and no organisation",
       {},
       kAiBroker,
       0,
       Getting(kAiBroker) + "OK\n" + kHeading +
           "Service Broker Name:   AI サービス broker   \n"
           "Creator:               sandbox-provisioner   \n"
           "Owning Organization:   Not defined   \n"
           "\n",
       {"GET /info", "GET " + ai_in_path, "GET /info"}},
      {"provisioning catalog, unknown broker (404)",
       {},
       "no-such-broker",
       1,
       NotFound("no-such-broker"),
       {"GET /info", std::string("GET ") + kBrokersPath + "no-such-broker"}},
      {"console API, a user's broker: the console's plain texts",
       kConsoleApi,
       kDataBroker,
       0,
       Getting(kDataBroker) + "OK\n" + kHeading +
           "Service Broker Name:   sandbox-data-broker   \n"
           "Creator:               admin@sandbox.example   \n"
           "Owning Organization:   sandbox-org   \n"
           "\n",
       {"GET /rest/services/getServiceBrokerInfo/sandbox-data-broker"}},
      {"console API, a client's broker: no creator, no organisation, only the name row",
       kConsoleApi,
       kAiBroker,
       0,
       Getting(kAiBroker) + "OK\n" + kHeading + "Service Broker Name:   AI サービス broker   \n\n",
       {std::string("GET /rest/services/getServiceBrokerInfo/") + kAiBrokerInPath}},
      {"console API, unknown broker (broker_exists false)",
       kConsoleApi,
       "no-such-broker",
       1,
       NotFound("no-such-broker"),
       {"GET /rest/services/getServiceBrokerInfo/no-such-broker"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset CatalogRequests would also list the requests of the earlier cases.
    service_->ResetCounts();
    const auto r = RunCatalog({"service-broker", c.broker}, c.env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(CatalogRequests(), c.requests);
  }
}

// The password is planted by the seed; this checks both back ends with tracing on, where the raw
// answers are most exposed.
TEST_F(ServiceBrokerTest, NeverShowsTheBrokerPasswordNotEvenInTheTrace) {
  // An empty Env leaves the service's default, the provisioning catalog; kConsoleApi switches
  // brokers to the console API.
  for (const Env& backEnd : {Env{}, kConsoleApi}) {
    SCOPED_TRACE(backEnd.empty() ? "provisioning catalog" : "console API");
    // A copy, so adding the trace variable leaves kConsoleApi untouched for later uses.
    Env env = backEnd;
    env["ORRIVAN_TRACE"] = "true";  // the trace goes to standard error
    const auto r = RunCatalog({"service-broker", kDataBroker}, env);
    EXPECT_EQ(r.status, 0) << r.out;
    // The answer that carried the password was traced, so its absence means something.
    EXPECT_NE(r.err.find("\"auth_password\":\"[PRIVATE DATA HIDDEN]\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(kDataBrokerPassword), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find(kDataBrokerPassword), std::string::npos) << r.err;
  }
}

// Each back end deletes with a different method, target and body; exactly one changing request
// must reach the service, and a later lookup must find nothing.
TEST_F(ServiceBrokerTest, ForcedDeleteSendsTheBackEndsRequestWithoutAsking) {
  struct Case {
    std::string what;
    Env env;
    std::string broker;
    std::string method;
    std::string target;
    std::string body;
  };
  // The provisioning body names the broker percent-encoded, the console body by its plain name.
  const Case cases[] = {
      {"provisioning catalog: DELETE on the broker's own path",
       {},
       kAiBroker,
       "DELETE",
       std::string(kBrokersPath) + kAiBrokerInPath,
       std::string(R"({"name":")") + kAiBrokerInPath + R"("})"},
      {"console API: PUT to the delete action", kConsoleApi, kDataBroker, "PUT",
       "/rest/services/deleteServiceBroker", R"({"name":"sandbox-data-broker"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the record so Changes sees only this run's delete.
    service_->ResetCounts();
    // Answers on standard input would decline; -f never reads them.
    const auto r = RunCatalog({"service-broker-delete", "-f", c.broker}, c.env, "n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Deleting service broker '" + c.broker + "'...\nOK\nService broker '" + c.broker +
                         "' was deleted.\n");
    const auto changes = Changes();
    // ASSERT ends the case before changes[0] is read when the count is not exactly one.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].method, c.method);
    EXPECT_EQ(changes[0].target, c.target);
    EXPECT_EQ(changes[0].body, c.body);
    // A lookup through the same back end proves the service really dropped the broker.
    EXPECT_EQ(RunCatalog({"service-broker", c.broker}, c.env).out, NotFound(c.broker));
  }
}

// Only GET /info precedes the DELETE: the failure text comes from the service's 404 answer to the
// delete itself.
TEST_F(ServiceBrokerTest, DeletingAnUnknownBrokerShowsTheServicesAnswerWithoutALookupFirst) {
  const auto r = RunCatalog({"service-broker-delete", "-f", "no-such-broker"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Deleting service broker 'no-such-broker'...\nFAILED\nService broker 'no-such-broker' was "
            "not found.\n\n");
  EXPECT_EQ(CatalogRequests(), (std::vector<std::string>{
                                   "GET /info", std::string("DELETE ") + kBrokersPath + "no-such-broker"}));
}

// The fault hits only the console listener, so every case names kConsoleApi; the provisioning
// catalog is never exercised here.
TEST_F(ServiceBrokerTest, ServerErrorsFailWithTheirTextAndStatusOne) {
  struct Case {
    std::vector<std::string> args;
    tools::FaultKind kind;
    std::string out;
  };
  // The lookup shows the raw body with its status; the delete shows the record's message when
  // there is one, and falls back to the status-code form when the record has none.
  const Case cases[] = {
      // The lookup reads no error record: any refusal but 404 is the status-code error.
      {{"service-broker", kDataBroker},
       tools::FaultKind::kError,
       Getting(kDataBroker) +
           "FAILED\nError response from server. Status code: 503; message: "
           "{\"status\":503,\"statusCode\":503,"
           "\"message\":\"The catalog service failed (status 503); try again later.\"}\n\n"},
      {{"service-broker-delete", "-f", kDataBroker},
       tools::FaultKind::kError,
       "Deleting service broker 'sandbox-data-broker'...\nFAILED\nThe catalog service failed (status 503); "
       "try "
       "again later.\n\n"},
      {{"service-broker-delete", "-f", kDataBroker},
       tools::FaultKind::kErrorNoMessage,
       "Deleting service broker 'sandbox-data-broker'...\nFAILED\nError response from server. Status code: "
       "503; "
       "message: {\"status\":503,\"statusCode\":503}\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::string(tools::FaultKindName(c.kind)));
    // Set anew on each case, since each case needs its own fault kind; the status is 503 every
    // time.
    service_->SetFault(tools::Fault{c.kind, 503, {tools::Listener::kConsole}});
    const auto r = RunCatalog(c.args, kConsoleApi);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  // An empty Fault clears it; a successful lookup afterwards shows the failed deletes left the
  // broker in place.
  service_->SetFault({});
  EXPECT_EQ(RunCatalog({"service-broker", kDataBroker}, kConsoleApi).status, 0) << "nothing was deleted";
}

// Too few and too many names for each command: -f is an option, not a name, so
// {"service-broker-delete", "-f"} has none.
TEST_F(ServiceBrokerTest, WrongArgumentCountsSendNothing) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"service-broker"},
                                                                {"service-broker", "a", "b"},
                                                                {"service-broker-delete", "-f"},
                                                                {"service-broker-delete", "a", "b", "-f"}}) {
    // The argument counts 1, 3, 2 and 4 are distinct, so the size alone tells the cases apart.
    SCOPED_TRACE(args.size());
    const auto r = RunCatalog(args);
    EXPECT_EQ(r.status, 1);
    // The usage text starts with FAILED, then Incorrect Usage and the NAME section naming the
    // command.
    EXPECT_TRUE(r.out.starts_with("FAILED\nIncorrect Usage.\n\nNAME:\n   " + args[0] + " - ")) << r.out;
    // requests() includes the token endpoint, so not even a renewal went out; nothing resets
    // between cases, so it stays empty across all of them.
    EXPECT_TRUE(service_->requests().empty());
  }
}

}  // namespace
}  // namespace offerdesk::testing
