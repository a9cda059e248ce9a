// The broker document read from a pipe or a named pipe, and file names only POSIX systems allow:
// POSIX only (mkfifo, /dev/stdin, control characters in names).
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

constexpr char kPassword[] = "pw-s3cret-1";
const std::string kDocument =
    R"({"name": "broker one", "broker_url": "https://one.example.com/v2", "auth_username": "admin", )"
    R"("auth_password": "pw-s3cret-1", "visibilities": [{"organization_name": "sandbox-org"}]})";

using ServiceBrokerPipeTest = SandboxTest;

TEST_F(ServiceBrokerPipeTest, DocumentFromAPipeOrAFifoWithoutWriter) {
  if (TestsTheWindowsBuild()) GTEST_SKIP() << "pipes and FIFOs named by path are POSIX's";
  // A pipeline: /dev/stdin is read to its end.
  auto r = RunCatalog({"service-broker-create", "/dev/stdin"}, {}, kDocument);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Creating service broker 'broker one'...\nOK\nService broker 'broker one' was created.\n\n");
  EXPECT_EQ(r.out.find(kPassword), std::string::npos);
  EXPECT_EQ(r.err.find(kPassword), std::string::npos);
  ASSERT_EQ(Changes().size(), 1u);

  // A named pipe nobody writes to ends at once instead of waiting for a writer.
  const std::string fifo = (home_ / "broker.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  service_->ResetCounts();
  r = RunCatalog({"service-broker-create", fifo});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FAILED\n'" + fifo + "' is not a valid JSON file.\n\n");
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

// Every message about a document names its file with the name's controls made visible: a name
// picked by a pattern may be someone else's.
TEST_F(ServiceBrokerPipeTest, AFileNameWithControlsIsShownVisible) {
  if (TestsTheWindowsBuild()) GTEST_SKIP() << "Windows file names hold no control characters";
  const std::string name = "b\x1b[2Jroker\r.json";
  const std::string shown = home_.str() + "/b\\x1b[2Jroker\\r.json";
  const std::string file = (home_ / name).string();
  struct Case {
    std::string what;
    std::optional<std::string> contents;  // none: no file of that name
    bool directory;                       // a directory of that name instead
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, false, "File '" + shown + "' does not exist."},
      {"UTF-16", std::string("\xFF\xFE{\0}\0", 6), false,
       "'" + shown + "' is UTF-16 text; save it as UTF-8."},
      {"no JSON object", "[1]", false, "'" + shown + "' is not a valid JSON file."},
      {"a directory", std::nullopt, true,
       "Could not open '" + shown + "'. Check your permission and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    if (c.contents) WriteFile(file, *c.contents);
    if (c.directory) std::filesystem::create_directory(file);
    const auto r = RunCatalog({"service-broker-create", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED\n" + c.message + "\n\n");
  }
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

// Started without standard input, "-" reads an empty one, as from /dev/null: a file opened on
// the way (the trace file, read and written) never takes its place and is never read as the
// document.
TEST_F(ServiceBrokerPipeTest, AClosedStandardInputReadsAsEmpty) {
  if (TestsTheWindowsBuild()) GTEST_SKIP() << "closing a descriptor for the child is a POSIX shell's";
  launcher_ = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&-"};
  const std::string trace = (home_ / "trace.log").string();
  WriteFile(trace, kDocument);
  const auto r = RunCatalog({"service-broker-create", "-"}, {{"ORRIVAN_TRACE", trace}});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "FAILED\n'standard input' is not a valid JSON file.\n\n");
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

}  // namespace
}  // namespace offerdesk::testing
