// The sandbox's command line: what it prints, when it refuses to start.
#include <gtest/gtest.h>

#include "local_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace offerdesk::testing {
namespace {

// Every test starts the sandbox as its own process and checks its exit status, standard output and
// standard error separately.
ProcessResult RunSandbox(const std::vector<std::string>& args) {
  return RunProcess(OFFERDESK_SANDBOX_BINARY, args, {}, "", 60);
}

TEST(SandboxCommandLineTest, PrintsItsEndpointsAndStopsByItself) {
  TempDir dir;
  const std::string ca = (dir / "trust.pem").string();
  // --seconds 0 makes the run end by itself; the other options show that they are accepted
  // together with --https.
  const ProcessResult run = RunSandbox({"--seconds", "0", "--https", "--ca-file", ca, "--offerings", "3",
                                        "--fault", "hang", "--provisioning", "off", "--expired-token"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = {"CONSOLE_API_ENDPOINT=https://localhost:",
                                          "BSS_CATALOG_API_ENDPOINT=https://localhost:",
                                          "UAA_ENDPOINT=https://localhost:",
                                          "SANDBOX_CONTROL=https://localhost:",
                                          "ACCESS_TOKEN='bearer ey",
                                          "REFRESH_TOKEN=",
                                          "DEVELOPER_ACCESS_TOKEN='bearer ey",
                                          "SSL_CERT_FILE=" + ca + "\n",
                                          "listening on https://localhost:"};
  // Each name is searched from where the previous one was found, so the lines must appear in this
  // order; REFRESH_TOKEN=, for example, is looked for only after the ACCESS_TOKEN line.
  size_t at = 0;
  for (const std::string& name : names) {
    const size_t found = run.out.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " in order in:\n" << run.out;
    // Each name must start a line, so a match in the middle of another line, such as inside a
    // token's value, does not count.
    EXPECT_TRUE(found == 0 || run.out[found - 1] == '\n') << name;
    at = found;
  }
  // The file given with --ca-file must still start with a PEM certificate after the process has
  // exited.
  EXPECT_EQ(ReadFile(ca).rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u) << "the CA copy outlives the sandbox";
}

TEST(SandboxCommandLineTest, RefusesBadArgumentsWithUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--port"}, "missing value for --port"},
      {{"--port", "http"}, "bad value for --port: http"},
      {{"--offerings", "-5"}, "bad value for --offerings: -5"},
      {{"--provisioning", "maybe"}, "--provisioning must be on, off or info-404"},
      {{"--fault", "explode"},
       "unknown fault 'explode' (none, error, error-no-message, error-text, garbage, hang, cut, empty, "
       "endless, huge-length, huge-header)"},
      {{"--fault", "error", "--fault-on", "web"},
       "unknown listener 'web' (console, provisioning, token, all)"},
      {{"--ca-file", "ca.pem"}, "--ca-file needs --https"},
  };
  // Each case must end with status 2, print nothing on standard output and start standard error
  // with the program's name, the message and then the usage text.
  for (const Case& c : cases) {
    const ProcessResult run = RunSandbox(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(
        run.err.rfind("offerdesk-catalog-sandbox: " + c.message + "\nusage: offerdesk-catalog-sandbox", 0),
        0u)
        << run.err;
  }
}

TEST(SandboxCommandLineTest, TakenPortEndsWithAMessage) {
  // A running local server holds the port, so the sandbox must fail to bind it, ending with status
  // 1 and exactly one line on standard error.
  tools::LocalServer taken;
  taken.Start();
  const ProcessResult run = RunSandbox({"--port", std::to_string(taken.port()), "--seconds", "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "offerdesk-catalog-sandbox: cannot listen on 127.0.0.1:" + std::to_string(taken.port()) + "\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace offerdesk::testing
