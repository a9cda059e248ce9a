// console-api through the real executable: show, set after a probe, clear.
#include <gtest/gtest.h>

#include "common/json/json_reader.h"
#include "e2e/offerdesk_fixture.h"
#include "local_server.h"

namespace offerdesk::testing {
namespace {

class ConsoleApiTest : public OfferdeskTest {
 protected:
  std::string StoredEndpoint() {
    auto doc = common::json::Parse(ReadFile(PluginConfigPath()));
    if (!doc || !doc->contains("ConsoleApiEndpoint")) return "<none>";
    return (*doc)["ConsoleApiEndpoint"].get<std::string>();
  }
};

TEST_F(ConsoleApiTest, SetShowAndUnset) {
  tools::LocalServer console;
  int probes = 0;
  console.server().Get("/", [&probes](const httplib::Request&, httplib::Response& res) {
    ++probes;
    res.set_content("{}", "application/json");
  });
  console.Start();

  auto r = Run({"console-api"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "No console api endpoint set. Use 'orrivan catalog console-api' to set a console endpoint.\n");

  r = Run({"console-api", console.url() + "/"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Setting console api endpoint to " + console.url() +
                       "/...\nOK\n\nConsole API endpoint: " + console.url() + "\n");
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(StoredEndpoint(), console.url());

  r = Run({"console-api"});
  EXPECT_EQ(r.out, "Console API endpoint: " + console.url() + "\n");

  r = Run({"console-api", "ignored-argument", "--unset"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Unsetting console api endpoint...\nOK\n\nNo console api endpoint set.\n");
  EXPECT_EQ(StoredEndpoint(), "");
  EXPECT_EQ(ReadFile(PluginConfigPath()), "{\n  \"ConsoleApiEndpoint\": \"\"\n}");
}

TEST_F(ConsoleApiTest, APasswordInTheEndpointIsStoredButNeverShown) {
  tools::LocalServer console;
  console.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{}", "application/json");
  });
  console.Start();
  const std::string port = std::to_string(console.port());

  auto r = Run({"console-api", "http://me:s3cr3t@127.0.0.1:" + port + "/"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Setting console api endpoint to http://me:xxxxx@127.0.0.1:" + port +
                       "/...\nOK\n\nConsole API endpoint: http://me:xxxxx@127.0.0.1:" + port + "\n");
  EXPECT_EQ(StoredEndpoint(), "http://me:s3cr3t@127.0.0.1:" + port);
  r = Run({"console-api"});
  EXPECT_EQ(r.out, "Console API endpoint: http://me:xxxxx@127.0.0.1:" + port + "\n");

  // Without a scheme it is probed over https, which this server does not speak.
  r = Run({"console-api", "me:s3cr3t@127.0.0.1:" + port});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("Setting console api endpoint to me:xxxxx@127.0.0.1:" + port +
                                "...\nFAILED\nGet \"https://me:xxxxx@127.0.0.1:" + port + "\": "))
      << r.out;
  EXPECT_EQ(r.out.find("s3cr3t"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
}

TEST_F(ConsoleApiTest, FailedProbeStoresNothingAndDropsTheOldEndpoint) {
  WriteFile(home_ / ".orrivan/plugins/offerdesk/config.json",
            R"({"ConsoleApiEndpoint": "https://old.example.com"})");
  // Nothing listens on port 1; without a scheme the endpoint is probed over https.
  const auto r = Run({"console-api", "127.0.0.1:1/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("Setting console api endpoint to 127.0.0.1:1/...\nFAILED\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("https://127.0.0.1:1"), std::string::npos) << r.out;
  EXPECT_EQ(StoredEndpoint(), "");
  EXPECT_EQ(Run({"console-api"}).out,
            "No console api endpoint set. Use 'orrivan catalog console-api' to set a console endpoint.\n");
}

TEST_F(ConsoleApiTest, EmptyArgumentClearsWithoutProbe) {
  WriteFile(home_ / ".orrivan/plugins/offerdesk/config.json",
            R"({"ConsoleApiEndpoint": "https://old.example.com"})");
  const auto r = Run({"console-api", ""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Setting console api endpoint to ...\nOK\n");
  EXPECT_EQ(StoredEndpoint(), "");
}

TEST_F(ConsoleApiTest, ServerErrorAnswerFailsTheProbe) {
  tools::LocalServer console;
  console.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("maintenance", "text/plain");
  });
  console.Start();
  const auto r = Run({"console-api", console.url()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAILED\nError response from server. Status code: 503; message: maintenance\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(StoredEndpoint(), "");
}

TEST_F(ConsoleApiTest, BrokenPluginConfigurationEndsWithItsMessage) {
  WriteFile(home_ / ".orrivan/plugins/offerdesk/config.json", "[1, 2");
  const auto r = Run({"console-api"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("parse error"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(PluginConfigPath()), "[1, 2");
}

}  // namespace
}  // namespace offerdesk::testing

namespace offerdesk::testing {
namespace {

// The probe of a real exchange traced to a file: appended run after run, the bearer token
// masked, colour sequences absent when colours are off.
TEST_F(ConsoleApiTest, TraceFileShowsTheExchangeWithTheTokenMasked) {
  tools::LocalServer console;
  console.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"refresh_token":"server-secret","name":"console"})", "application/json");
  });
  console.Start();
  WriteLogin(
      "\"Target\": \"https://api.example.com\", \"ApiVersion\": \"2\", \"AccessToken\": \"bearer "
      "very-secret-token\"");
  const std::string trace_path = (home_ / "trace.log").string();

  for (int run = 0; run < 2; ++run) {
    const auto r = Run({"console-api", console.url()}, {{"ORRIVAN_TRACE", trace_path}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const std::string trace = ReadFile(trace_path);
  EXPECT_EQ(trace.find("very-secret-token"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("server-secret"), std::string::npos) << trace;
  EXPECT_NE(trace.find("GET / HTTP/1.1\r\nHost: 127.0.0.1:"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Authorization: [PRIVATE DATA HIDDEN]\n"), std::string::npos);
  EXPECT_NE(trace.find("\"refresh_token\":\"[PRIVATE DATA HIDDEN]\""), std::string::npos);
  EXPECT_EQ(trace.find('\x1b'), std::string::npos);
  // Two runs, two exchanges, appended.
  size_t requests = 0;
  for (size_t at = trace.find("REQUEST: ["); at != std::string::npos; at = trace.find("REQUEST: [", at + 1))
    ++requests;
  EXPECT_EQ(requests, 2u);
}

}  // namespace
}  // namespace offerdesk::testing
