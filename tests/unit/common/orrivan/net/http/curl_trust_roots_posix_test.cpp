#include "common/orrivan/net/http/curl_trust_roots.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::common::http {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// Places under a temporary root: bundle.crt, link.crt (a link to it) and certs/ (holding a
// certificate) exist; a file place that is a directory, a directory place that is a file and an
// empty directory do not count.
struct Places {
  TempDir root;
  std::vector<std::string> storage;
  std::vector<std::string_view> files, dirs;

  Places(std::initializer_list<const char*> file_names, std::initializer_list<const char*> dir_names) {
    testing::WriteFile(root.path() / "bundle.crt", "roots");
    fs::create_symlink(root.path() / "bundle.crt", root.path() / "link.crt");
    fs::create_directory(root.path() / "certs");
    testing::WriteFile(root.path() / "certs" / "0123abcd.0", "root");
    fs::create_directory(root.path() / "empty");
    fs::create_directory(root.path() / "dir.crt");
    testing::WriteFile(root.path() / "file-not-dir", "x");
    storage.reserve(file_names.size() + dir_names.size());
    for (const char* name : file_names) files.push_back(storage.emplace_back((root.path() / name).string()));
    for (const char* name : dir_names) dirs.push_back(storage.emplace_back((root.path() / name).string()));
  }
  std::string at(const char* name) const { return (root.path() / name).string(); }
  TrustRootPlaces places() const { return {files, dirs}; }
};

TEST(TrustRootsTest, TheFirstExistingBundleAndDirectoryWin) {
  ScopedEnv env;
  env.Unset("SSL_CERT_FILE").Unset("SSL_CERT_DIR");
  struct Case {
    std::initializer_list<const char*> files, dirs;
    const char* file;  // "" when none
    const char* dir;
  };
  const Case cases[] = {
      {{"missing.crt", "bundle.crt", "link.crt"}, {"missing", "certs"}, "bundle.crt", "certs"},
      {{"dir.crt", "link.crt"}, {"file-not-dir"}, "link.crt", ""},
      {{"missing.crt"}, {"empty", "certs"}, "", "certs"},
  };
  for (const Case& c : cases) {
    const Places p(c.files, c.dirs);
    const auto roots = FindTrustRoots(p.places());
    ASSERT_TRUE(roots) << roots.error().Message();
    EXPECT_EQ(roots->file, *c.file ? p.at(c.file) : "");
    EXPECT_EQ(roots->dir, *c.dir ? p.at(c.dir) : "");
  }
}

// Each variable stands for its own place, taken as given (a missing file then fails the exchange,
// naming it); the other place is still looked up.
TEST(TrustRootsTest, EachVariableReplacesItsOwnPlaceOnly) {
  const Places p({"bundle.crt"}, {"certs"});
  ScopedEnv env;
  env.Set("SSL_CERT_FILE", "/nowhere/ca.pem").Unset("SSL_CERT_DIR");
  auto roots = FindTrustRoots(p.places());
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->file, "/nowhere/ca.pem");
  EXPECT_EQ(roots->dir, p.at("certs"));

  env.Unset("SSL_CERT_FILE").Set("SSL_CERT_DIR", "/a:/b");
  roots = FindTrustRoots(p.places());
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->file, p.at("bundle.crt"));
  EXPECT_EQ(roots->dir, "/a:/b");
}

TEST(TrustRootsTest, NoneFoundNamesEveryPlaceAndTheWayOut) {
  ScopedEnv env;
  env.Unset("SSL_CERT_FILE").Unset("SSL_CERT_DIR");
  const Places p({"dir.crt", "missing.crt"}, {"missing", "file-not-dir", "empty"});
  const auto roots = FindTrustRoots(p.places());
  ASSERT_FALSE(roots);
  EXPECT_EQ(roots.error().GetKind(), errors::Kind::kTransport);
  EXPECT_EQ(roots.error().Message(),
            "no trusted root certificates found (looked for the files " + p.at("dir.crt") + ", " +
                p.at("missing.crt") + " and the directories " + p.at("missing") + ", " +
                p.at("file-not-dir") + ", " + p.at("empty") +
                "); name a bundle file with SSL_CERT_FILE or a directory with SSL_CERT_DIR");
}

}  // namespace
}  // namespace offerdesk::common::http
