// service-broker-create and service-broker-update through the real executable, against the
// local catalog service on both broker layouts.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/json/json_reader.h"
#include "e2e/sandbox_fixture.h"
#include "support/json_test_suite.h"

namespace offerdesk::testing {
namespace {

using Env = std::map<std::string, std::optional<std::string>>;

// The two places broker requests go: the provisioning catalog (the sandbox says it serves
// them) and the console API (forced through the environment).
struct Layout {
  std::string name;
  Env env;
  std::string create_target;
  std::string update_path;             // the broker's name and any query follow on the provisioning catalog
  std::vector<std::string> detection;  // requests made before the broker request
};

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"provisioning",
       {},
       "/orv/provisioning/catalog/v2/serviceBrokers/",
       "/orv/provisioning/catalog/v2/serviceBrokers/",
       {"GET /info"}},
      {"console",
       {{"SERVICE_BROKER_ENDPOINT", "TOV"}},
       "/rest/services/newServiceBroker",
       "/rest/services/updateServiceBroker",
       {}},
  };
  return layouts;
}

// A broker document as a user writes it: members in their own order, a visibility carrying a
// member of its own, a nested object.
constexpr char kPassword[] = "pw-s3cret-1";
const std::string kTypedDocument =
    R"({"name": "broker one", "broker_url": "https://one.example.com/v2", "auth_username": "admin", )"
    R"("auth_password": "pw-s3cret-1", "visibilities": [{"organization_name": "sandbox-org", "note": "kept"}], )"
    R"("extra": {"b": 1, "a": [true, null, 2.5]}})";
// The same on the wire: compact, members in ascending order.
const std::string kWireDocument =
    R"({"auth_password":"pw-s3cret-1","auth_username":"admin","broker_url":"https://one.example.com/v2",)"
    R"("extra":{"a":[true,null,2.5],"b":1},"name":"broker one",)"
    R"("visibilities":[{"note":"kept","organization_name":"sandbox-org"}]})";

// A valid document for the seeded broker.
std::string SeededBrokerDocument(const std::string& name, const std::string& more = "") {
  return R"({"name": ")" + name +
         R"(", "broker_url": "https://data-broker.sandbox.example/v3", "auth_username": "broker-admin", )"
         R"("auth_password": "pw-s3cret-2", "visibilities": [{"organization_name": "sandbox-org"}])" +
         more + "}";
}

// The seeded broker's document as an update sends it: with the name it had.
const std::string kSeededUpdateOnTheWire =
    R"({"auth_password":"pw-s3cret-2","auth_username":"broker-admin",)"
    R"("broker_url":"https://data-broker.sandbox.example/v3","name":"sandbox-data-broker",)"
    R"("originalName":"sandbox-data-broker","visibilities":[{"organization_name":"sandbox-org"}]})";

// What an update of the seeded broker with --no-syndication prints.
const std::string kSeededUpdatedNotSyndicated =
    "Updating service broker 'sandbox-data-broker'...\n"
    "OK\n"
    "\n"
    "Service broker 'sandbox-data-broker' was updated with the following warnings:\n"
    "The change to broker 'sandbox-data-broker' was not syndicated to other regions.\n"
    "\n";

const std::string kServerError =
    "A server error occurred while creating the service broker.\nCheck your JSON file or data, and try again "
    "later. If the problem continues, go to Support.";

class ServiceBrokerWriteTest : public SandboxTest {
 protected:
  std::string DocumentFile(const std::string& name, const std::string& contents) {
    WriteFile(home_ / name, contents);
    return (home_ / name).string();
  }

  // Runs the command and checks that stdout and stderr never show a broker password.
  ProcessResult RunBroker(const std::vector<std::string>& args, Env env = {}, const std::string& input = "") {
    auto r = RunCatalog(args, std::move(env), input);
    for (const std::string secret : {kPassword, "pw-s3cret-2", "d4ta-broker-s3cret"}) {
      EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
      EXPECT_EQ(r.err.find(secret), std::string::npos) << r.err;
    }
    return r;
  }
};

TEST_F(ServiceBrokerWriteTest, CreatesFromAFileOrFromTextOnBothLayouts) {
  const std::string file = DocumentFile("broker.json", kTypedDocument);
  for (const auto& layout : Layouts()) {
    for (const std::string& argument : {file, kTypedDocument}) {
      SCOPED_TRACE(layout.name + (argument == file ? " file" : " text"));
      service_->catalog().Seed(0);
      service_->ResetCounts();

      const auto r = RunBroker({"service-broker-create", argument}, layout.env);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out,
                "Creating service broker 'broker one'...\nOK\nService broker 'broker one' was created.\n\n");
      std::vector<std::string> expected = layout.detection;
      expected.push_back("POST " + layout.create_target);
      EXPECT_EQ(CatalogRequests(), expected);
      const auto changes = Changes();
      ASSERT_EQ(changes.size(), 1u);
      EXPECT_EQ(changes[0].body, kWireDocument);
    }
  }
}

TEST_F(ServiceBrokerWriteTest, NoBillingAddsTheQueryAndWarningsPrintInServerOrder) {
  // A plain http URL and two unknown organisations draw warnings, as does --no-billing; names
  // with "%" and braces print as they are.
  const std::string document =
      R"({"name": "100% {b}", "broker_url": "http://b.example.com", "auth_username": "", "auth_password": "",)"
      R"( "visibilities": [{"organization_name": "zeta-org"}, {"organization_name": "alpha %d {}"}]})";
  for (const auto& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    service_->catalog().Seed(0);
    service_->ResetCounts();
    const auto r = RunBroker({"service-broker-create", "--no-billing", document}, layout.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Creating service broker '100% {b}'...\n"
              "OK\n"
              "\n"
              "Service broker '100% {b}' was created with the following warnings:\n"
              "Broker URL 'http://b.example.com' is not encrypted; use https outside a test system.\n"
              "Organization 'zeta-org' was not found; no visibility was set for it.\n"
              "Organization 'alpha %d {}' was not found; no visibility was set for it.\n"
              "Billing is off for the service offerings of broker '100% {b}'.\n"
              "\n");
    const auto changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].method + " " + changes[0].target,
              "POST " + layout.create_target + "?noBSSProxy=true");
  }
}

TEST_F(ServiceBrokerWriteTest, CreateAgainstAFailingServerShowsOnlyTheFixedMessage) {
  for (const auto kind : {tools::FaultKind::kError, tools::FaultKind::kErrorNoMessage,
                          tools::FaultKind::kErrorText, tools::FaultKind::kGarbage}) {
    SCOPED_TRACE(std::string(tools::FaultKindName(kind)));
    tools::Fault fault;
    fault.kind = kind;
    fault.status = 503;
    service_->SetFault(fault);
    const auto r = RunBroker({"service-broker-create", kTypedDocument});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Creating service broker 'broker one'...\nFAILED\n\n" + kServerError + "\n\n");
  }
  // The server refusing the document itself is reported the same way.
  service_->SetFault({});
  const auto r = RunBroker({"service-broker-create", SeededBrokerDocument("sandbox-data-broker")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Creating service broker 'sandbox-data-broker'...\nFAILED\n\n" + kServerError + "\n\n");
}

TEST_F(ServiceBrokerWriteTest, UpdateSendsTheDocumentWithTheOriginalName) {
  for (const auto& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    service_->catalog().Seed(0);
    service_->ResetCounts();
    // A stale "originalName" in the document gives way to the first argument.
    const std::string document = SeededBrokerDocument("sandbox-data-broker", R"(, "originalName": "other")");
    const auto r = RunBroker({"service-broker-update", "sandbox-data-broker", document}, layout.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Updating service broker 'sandbox-data-broker'...\nOK\n"
              "Service broker 'sandbox-data-broker' was updated.\n\n");
    const std::string target =
        layout.update_path + (layout.name == "provisioning" ? "sandbox-data-broker" : "");
    std::vector<std::string> expected = layout.detection;
    expected.push_back("PUT " + target);
    EXPECT_EQ(CatalogRequests(), expected);
    const auto changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].body, kSeededUpdateOnTheWire);
  }
}

TEST_F(ServiceBrokerWriteTest, RenameNeedsAllowRenameAndMessagesNameTheOldBroker) {
  const std::string file = DocumentFile("renamed.json", SeededBrokerDocument("renamed broker"));
  for (const auto& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    service_->catalog().Seed(0);
    service_->ResetCounts();

    auto r = RunBroker({"service-broker-update", "sandbox-data-broker", file}, layout.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "FAILED\nCannot rename the service broker. Please check the 'name' property or specify "
              "--allow-rename flag.\n\n");
    EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
    // The comparison is exact: a change of letter case is a rename too.
    r = RunBroker(
        {"service-broker-update", "Sandbox-Data-Broker", SeededBrokerDocument("sandbox-data-broker")},
        layout.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});

    r = RunBroker(
        {"service-broker-update", "sandbox-data-broker", file, "--allow-rename", "--no-syndication"},
        layout.env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSeededUpdatedNotSyndicated);
    const auto changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    const std::string name = layout.name == "provisioning" ? "sandbox-data-broker" : "";
    EXPECT_EQ(changes[0].target, layout.update_path + name + "?allowRename=true&syndication=false");
    const auto body = common::json::Parse(changes[0].body);
    ASSERT_TRUE(body) << changes[0].body;
    EXPECT_EQ((*body)["name"], "renamed broker");
    EXPECT_EQ((*body)["originalName"], "sandbox-data-broker");
  }
}

TEST_F(ServiceBrokerWriteTest, UpdateShowsTheServersErrorText) {
  for (const auto& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    service_->SetFault({});
    auto r = RunBroker({"service-broker-update", "no such broker", SeededBrokerDocument("no such broker")},
                       layout.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Updating service broker 'no such broker'...\nFAILED\nService broker 'no such broker' was not "
              "found.\n\n");

    // An error answer without "message": the status and the raw body.
    tools::Fault fault;
    fault.kind = tools::FaultKind::kErrorNoMessage;
    fault.status = 502;
    fault.listeners = {tools::Listener::kConsole, tools::Listener::kProvisioning};
    service_->SetFault(fault);
    r = RunBroker(
        {"service-broker-update", "sandbox-data-broker", SeededBrokerDocument("sandbox-data-broker")},
        layout.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        "Updating service broker 'sandbox-data-broker'...\nFAILED\nError response from server. Status code: "
        "502; message: {\"status\":502,\"statusCode\":502}\n\n");
  }
}

TEST_F(ServiceBrokerWriteTest, WrongArgumentCountsAreUsageFailures) {
  struct Case {
    std::vector<std::string> args;
    std::string command;
  };
  const std::vector<Case> cases = {
      {{"service-broker-create"}, "service-broker-create"},
      {{"service-broker-create", kTypedDocument, "extra"}, "service-broker-create"},
      {{"service-broker-update", kTypedDocument}, "service-broker-update"},
      {{"service-broker-update", "a", kTypedDocument, "extra"}, "service-broker-update"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    const auto help = Run({c.command, "--help"});
    const auto r = RunBroker(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\nIncorrect Usage.\n\n" + help.out + "\n");
  }
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

TEST_F(ServiceBrokerWriteTest, GuardsComeBeforeTheDocumentIsRead) {
  const std::string missing = (home_ / "missing.json").string();
  const std::vector<std::vector<std::string>> commands = {
      {"service-broker-create", missing},
      {"service-broker-update", "b", missing},
      {"service-broker-create", "{\"name\""},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back());
    WriteLogin("");
    auto r = RunBroker(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "No API endpoint set. Use 'orrivan api' to set an endpoint.\n\n");
    WriteLogin("https://api.sandbox.example", false);
    r = RunBroker(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Not logged in. Use 'orrivan login' to log in.\n\n");
  }
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

TEST_F(ServiceBrokerWriteTest, DocumentProblemsSendNothing) {
  const std::string directory = home_.str();
  const std::string array_file = DocumentFile("array.json", "[" + kTypedDocument + "]");
  const std::string null_file = DocumentFile("null.json", "null");
  const std::string missing = (home_ / "missing.json").string();
  struct Case {
    std::string document;
    std::string message;
  };
  const std::vector<Case> cases = {
      {missing, "File '" + missing + "' does not exist."},
      {directory, "Could not open '" + directory + "'. Check your permission and try again."},
      {array_file, "'" + array_file + "' is not a valid JSON file."},
      {null_file, "\"name\" must be specified in JSON."},
      {R"({"name": "b", "auth_password": "pw-s3cret-1")",
       R"('{"name": "b", "auth_password": "[PRIVATE DATA HIDDEN]"' is not a valid JSON.)"},
      {"{'name': 'b', 'auth_password': 'pw-s3cret-1'}",
       "File '{'name': 'b', 'auth_password': '[PRIVATE DATA HIDDEN]'}' does not exist."},
      {R"({"name": "b", "broker_url": 1})", "\"broker_url\" must be a string in JSON."},
      {R"({"name": "b", "broker_url": "https://b", "auth_username": "u"})",
       "\"auth_password\" must be specified in JSON."},
      {R"({"name": "b", "broker_url": "https://b", "auth_username": "u", "auth_password": ""})",
       "\"visibilities\" must be specified in JSON."},
      {R"({"name": "b", "broker_url": "https://b", "auth_username": "u", "auth_password": "", )"
       R"("ignoreVisibilities": true, "visibilities": []})",
       "\"visibilities\" could not be empty array in JSON."},
      {R"({"name": "b", "broker_url": "https://b", "auth_username": "u", "auth_password": "", )"
       R"("visibilities": [{"organization_name": "   "}]})",
       "\"organization_name\" could not be empty in service visibility."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"service-broker-create", c.document},
          std::vector<std::string>{"service-broker-update", "b", c.document}}) {
      const auto r = RunBroker(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "FAILED\n" + c.message + "\n\n");
    }
  }
  // Not even the provisioning catalog's information was asked for.
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

// "-" reads the document from standard input: a password piped from a secret manager stays out
// of the shell's history, the process list and the disk. Read as sent: a UTF-8 byte-order mark
// is accepted, a ^Z byte is no end of input on Windows either.
TEST_F(ServiceBrokerWriteTest, DashReadsTheDocumentFromStandardInput) {
  for (const auto& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    service_->catalog().Seed(0);
    service_->ResetCounts();
    auto r = RunBroker({"service-broker-create", "-"}, layout.env, "\xEF\xBB\xBF" + kTypedDocument + "\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Creating service broker 'broker one'...\nOK\nService broker 'broker one' was created.\n\n");
    auto changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].body, kWireDocument);

    service_->ResetCounts();
    r = RunBroker({"service-broker-update", "sandbox-data-broker", "-", "--no-syndication"}, layout.env,
                  SeededBrokerDocument("sandbox-data-broker"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSeededUpdatedNotSyndicated);
    changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].body, kSeededUpdateOnTheWire);
  }
}

TEST_F(ServiceBrokerWriteTest, StandardInputIsCheckedAsAFileIs) {
  std::string utf16;
  for (const char c : kTypedDocument) utf16 += std::string{c, '\0'};
  struct Case {
    std::string name;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"an empty pipe", "", "'standard input' is not a valid JSON file."},
      {"cut short", R"({"name": "b", "auth_password": "pw-s3cret-1")",
       "'standard input' is not a valid JSON file."},
      // In text mode the Windows C runtime would take ^Z for the end and read a valid document.
      {"a ^Z byte after the document", kTypedDocument + "\x1a trailing",
       "'standard input' is not a valid JSON file."},
      {"beyond the size limit", "{}" + std::string(16 * 1024 * 1024, ' '),
       "'standard input' is not a valid JSON file."},
      {"UTF-16", "\xFF\xFE" + utf16, "'standard input' is UTF-16 text; save it as UTF-8."},
      {"Latin-1",
       R"({"name": "caf)"
       "\xE9"
       R"("})",
       "'standard input' is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. Save it as "
       "UTF-8."},
      {"the document checks in their order", R"({"name": "b", "auth_username": "u"})",
       "\"broker_url\" must be specified in JSON."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"service-broker-create", "-"},
          std::vector<std::string>{"service-broker-update", "b", "-"}}) {
      const auto r = RunBroker(args, {}, c.input);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "FAILED\n" + c.message + "\n\n");
    }
  }
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

// Windows editors save UTF-16, with or without a byte-order mark, or an 8-bit code page: the
// message says which, and what to do.
TEST_F(ServiceBrokerWriteTest, DocumentFilesNotInUTF8AreNamedForWhatTheyAre) {
  std::string little_endian;
  std::string big_endian;
  for (const char c : kTypedDocument) {
    little_endian += std::string{c, '\0'};
    big_endian += std::string{'\0', c};
  }
  const std::string utf16 = " is UTF-16 text; save it as UTF-8.";
  struct Case {
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {DocumentFile("utf16-bom.json", "\xFF\xFE" + little_endian), utf16},
      {DocumentFile("utf16le.json", little_endian), utf16},
      {DocumentFile("utf16be.json", big_endian), utf16},
      {DocumentFile("latin1.json", SeededBrokerDocument("caf\xE9")),
       " is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. Save it as UTF-8."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto r = RunBroker({"service-broker-create", c.file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\n'" + c.file + "'" + c.message + "\n\n");
  }
  // With a UTF-8 byte-order mark the document is fine.
  const auto r =
      RunBroker({"service-broker-create", DocumentFile("bom.json", "\xEF\xBB\xBF" + kTypedDocument)});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(Changes().size(), 1u);
  EXPECT_EQ(Changes()[0].body, kWireDocument);
}

TEST_F(ServiceBrokerWriteTest, IgnoreVisibilitiesTrueMakesTheListOptional) {
  const std::string document =
      R"({"name": "b", "broker_url": "https://b.example.com", "auth_username": "u", "auth_password": "",)"
      R"( "ignoreVisibilities": true})";
  auto r = RunBroker({"service-broker-create", document});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Creating service broker 'b'...\nOK\nService broker 'b' was created.\n\n");

  // As a string it does not count.
  const std::string as_string =
      R"({"name": "c", "broker_url": "https://c.example.com", "auth_username": "u", "auth_password": "",)"
      R"( "ignoreVisibilities": "true"})";
  r = RunBroker({"service-broker-create", as_string});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\n\"visibilities\" must be specified in JSON.\n\n");
}

TEST_F(ServiceBrokerWriteTest, PasswordStaysOutOfTheTrace) {
  const auto r = RunBroker({"service-broker-create", kTypedDocument}, {{"ORRIVAN_TRACE", "true"}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The request went out with the password, and the trace showed it masked.
  ASSERT_EQ(Changes().size(), 1u);
  EXPECT_NE(Changes()[0].body.find(kPassword), std::string::npos);
  EXPECT_NE(r.err.find("\"auth_password\":\"[PRIVATE DATA HIDDEN]\""), std::string::npos) << r.err;
}

// Every case of the public JSON test suite as the broker document file, through the real
// executable: what a JSON reader must refuse ends with the "not a valid JSON file" message, what
// it must accept goes on to the document checks when it is an object (none is a valid broker),
// and nothing crashes or hangs. The unit tests check the same rule in-process.
TEST_F(ServiceBrokerWriteTest, JsonTestSuiteFilesAsTheDocument) {
  const std::vector<std::filesystem::path> files = JsonTestSuiteFiles();

  // Over three hundred runs of the executable and nothing else per file: a few at a time, and
  // without the leak check at exit (the other tests run it over the same code). The outcomes
  // are checked here afterwards, in file order.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  const Env env = {
      {"ASAN_OPTIONS", std::string(asan_options != nullptr ? asan_options : "") + ":detect_leaks=0"}};
  std::vector<ProcessResult> results(files.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::clamp(std::thread::hardware_concurrency(), 2u, 4u); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < files.size(); i = next++) {
        results[i] = RunCatalog({"service-broker-create", files[i].string()}, env);
      }
    });
  }
  for (auto& worker : workers) worker.join();

  for (std::size_t i = 0; i < files.size(); ++i) {
    const ProcessResult& r = results[i];
    SCOPED_TRACE(files[i].filename().string());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    std::optional<std::string> failure;
    if (r.out.starts_with("FAILED\n") && r.out.ends_with("\n\n") && r.out.size() >= 9) {
      failure = r.out.substr(7, r.out.size() - 9);
    }
    EXPECT_TRUE(IsSuiteFileOutcome(files[i], failure)) << r.out;
  }
  EXPECT_GT(files.size(), 300u);
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

}  // namespace
}  // namespace offerdesk::testing
