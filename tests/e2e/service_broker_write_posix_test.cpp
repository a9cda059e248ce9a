// The broker document read from a pipe or a named pipe, and file names only POSIX systems allow:
// POSIX only (mkfifo, /dev/stdin, control characters in names).
#include <sys/stat.h>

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

// A message about a document's bytes names its file with the name's controls made visible: a
// name picked by a pattern may be someone else's.
TEST_F(ServiceBrokerPipeTest, AFileNameWithControlsIsShownVisibleWhenItsBytesAreNamed) {
  if (TestsTheWindowsBuild()) GTEST_SKIP() << "Windows file names hold no control characters";
  const std::string file = (home_ / "b\x1b[2Jroker\r.json").string();
  WriteFile(file, std::string("\xFF\xFE{\0}\0", 6));
  const auto r = RunCatalog({"service-broker-create", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "FAILED\n'" + home_.str() + "/b\\x1b[2Jroker\\r.json' is UTF-16 text; save it as UTF-8.\n\n");
  EXPECT_EQ(CatalogRequests(), std::vector<std::string>{});
}

}  // namespace
}  // namespace offerdesk::testing
