/*
 * Tests the login-file side of the same ReadWriter. The file is found under CF_HOME, or HOME when
 * CF_HOME is empty. It is created with mode 0600 in a 0700 directory on first read or write.
 * Session fields are read from it, and setters and ClearSession keep keys they do not know.
 * HasAPIEndpoint and IsLoggedIn apply format-version rules. A file that cannot be read or decoded
 * is never written over; errors name the file but never the token. ReloadCFConfig reads the file
 * afresh.
 */
#include "common/orrivan/configuration/core_config/login_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/without_root.h"

namespace offerdesk::common::configuration {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::ReadFile;
using offerdesk::testing::RunWithoutRoot;
using offerdesk::testing::ScopedEnv;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The login file as the store writes it for a fresh document with the given middle part.
std::string LoginFile(const std::string& access_token, const std::string& plugin_repos) {
  // Builds the exact bytes of a fresh document. The fresh QuotaDefinition has no "guid" key,
  // unlike the session below, so an empty guid is left out when the file is written.
  return R"({
  "ConfigVersion": 3,
  "Target": "",
  "ApiVersion": "",
  "AuthorizationEndpoint": "",
  "LoggregatorEndPoint": "",
  "DopplerEndPoint": "",
  "UaaEndpoint": "",
  "RoutingApiEndpoint": "",
  "AccessToken": ")" +
         access_token + R"(",
  "SSHOAuthClient": "",
  "RefreshToken": "",
  "OrganizationFields": {
    "Guid": "",
    "Name": "",
    "QuotaDefinition": {
      "name": "",
      "memory_limit": 0,
      "instance_memory_limit": 0,
      "total_routes": 0,
      "total_services": 0,
      "non_basic_services_allowed": false,
      "app_instance_limit": 0
    }
  },
  "SpaceFields": {
    "Guid": "",
    "Name": "",
    "AllowSSH": false
  },
  "SSLDisabled": false,
  "AsyncTimeout": 0,
  "Trace": "",
  "ColorEnabled": "",
  "Locale": "",
  "PluginRepos": )" +
         plugin_repos + R"(,
  "MinCliVersion": "",
  "MinRecommendedCliVersion": ""
})";
}

// The login file's default repository list differs from the one in the core file.
constexpr char kCommunityRepos[] = R"([
    {
      "Name": "CF-Community",
      "Url": "https://plugins.cloudfoundry.org"
    }
  ])";

// A logged-in session as the host leaves it, with keys of its own we do not know.
constexpr char kSession[] = R"({
  "ConfigVersion": 3,
  "Target": "https://api.example.com",
  "ApiVersion": "2.100.0",
  "AuthorizationEndpoint": "https://login.example.com",
  "LoggregatorEndPoint": "wss://loggregator.example.com:443",
  "DopplerEndPoint": "wss://doppler.example.com:443",
  "UaaEndpoint": "https://uaa.example.com",
  "RoutingApiEndpoint": "https://api.example.com/routing",
  "AccessToken": "bearer a.b.c",
  "SSHOAuthClient": "ssh-proxy",
  "RefreshToken": "refresh-me",
  "OrganizationFields": {
    "Guid": "org-guid",
    "Name": "my-org",
    "QuotaDefinition": {
      "guid": "quota-guid",
      "name": "default",
      "memory_limit": 10240,
      "instance_memory_limit": -1,
      "total_routes": 1000,
      "total_services": 100,
      "non_basic_services_allowed": true,
      "app_instance_limit": -1
    }
  },
  "SpaceFields": {
    "Guid": "space-guid",
    "Name": "dev",
    "AllowSSH": true
  },
  "SSLDisabled": true,
  "AsyncTimeout": 60,
  "Trace": "",
  "ColorEnabled": "true",
  "Locale": "en_US",
  "PluginRepos": [],
  "MinCliVersion": "6.0.0",
  "MinRecommendedCliVersion": "6.1.0",
  "UAAGrantType": "password",
  "CFOnK8s": {
    "Enabled": false
  },
  "UAAOAuthClient": "cf"
})";

class LoginStoreTest : public ::testing::Test {
 protected:
  // Only the login file is under test, so Open always uses the same core path beside it.
  LoginStoreTest() { env_.Set("CF_HOME", (dir_ / "cf").string()).Set("HOME", (dir_ / "home").string()); }

  std::unique_ptr<ReadWriter> Open() {
    return NewCoreConfigFromPath((dir_ / ".orrivan" / "config.json").string(),
                                 [this](const errors::Error& e) { errors_.push_back(e.Message()); });
  }

  TempDir dir_;
  ScopedEnv env_;
  // The login file is ".cf/config.json" under CF_HOME.
  fs::path login_path_ = dir_ / "cf" / ".cf" / "config.json";
  std::vector<std::string> errors_;
};

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits.
  return st.st_mode & 07777;
}

TEST_F(LoginStoreTest, PathFollowsCfHomeThenHome) {
  EXPECT_EQ(LoginFilePath(), login_path_.string());
  // An empty CF_HOME counts as unset, so the path falls back to HOME.
  env_.Set("CF_HOME", "");
  EXPECT_EQ(LoginFilePath(), (dir_ / "home" / ".cf" / "config.json").string());
}

TEST_F(LoginStoreTest, SetAccessTokenOnAMissingFileWritesAFreshDocument) {
  auto config = Open();
  config->SetAccessToken("bearer abc");

  EXPECT_EQ(ReadFile(login_path_), LoginFile("bearer abc", kCommunityRepos));
  // The file is readable only by its owner and its directory is private, because the file holds
  // tokens.
  EXPECT_EQ(ModeOf(login_path_), 0600u);
  EXPECT_EQ(ModeOf(login_path_.parent_path()), 0700u);
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(LoginStoreTest, FirstReadOfAMissingFileCreatesIt) {
  auto config = Open();
  EXPECT_FALSE(config->IsLoggedIn());
  // The first read of a missing file writes a fresh document with an empty token.
  EXPECT_EQ(ReadFile(login_path_), LoginFile("", kCommunityRepos));
}

TEST_F(LoginStoreTest, ReadsTheSession) {
  WriteFile(login_path_, kSession);
  auto config = Open();

  EXPECT_EQ(config->ApiEndpoint(), "https://api.example.com");
  EXPECT_EQ(config->ApiVersion(), "2.100.0");
  EXPECT_TRUE(config->HasAPIEndpoint());
  EXPECT_EQ(config->AuthenticationEndpoint(), "https://login.example.com");
  EXPECT_EQ(config->LoggregatorEndpoint(), "wss://loggregator.example.com:443");
  EXPECT_EQ(config->DopplerEndpoint(), "wss://doppler.example.com:443");
  EXPECT_EQ(config->UaaEndpoint(), "https://uaa.example.com");
  EXPECT_EQ(config->RoutingApiEndpoint(), "https://api.example.com/routing");
  EXPECT_EQ(config->SSHOauthClient(), "ssh-proxy");
  EXPECT_EQ(config->AccessToken(), "bearer a.b.c");
  EXPECT_EQ(config->RefreshToken(), "refresh-me");
  EXPECT_TRUE(config->IsLoggedIn());
  // The quota fields follow the JSON order: guid, name, memory limit, instance memory limit,
  // routes, services, the non-basic flag and the app instance limit. The -1 values are kept as
  // they are.
  EXPECT_EQ(
      config->OrganizationFields(),
      (OrganizationInfo{"org-guid", "my-org", {"quota-guid", "default", 10240, -1, 1000, 100, true, -1}}));
  EXPECT_TRUE(config->HasOrganization());
  EXPECT_EQ(config->SpaceFields(), (SpaceInfo{"space-guid", "dev", true}));
  EXPECT_TRUE(config->HasSpace());
  // Because the file is not rewritten, keys the store does not know, such as "UAAGrantType", stay
  // untouched.
  EXPECT_EQ(ReadFile(login_path_), kSession) << "reading a good file never rewrites it";
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(LoginStoreTest, ClearSessionEmptiesTheSessionAndKeepsEverythingElse) {
  WriteFile(login_path_, kSession);
  auto config = Open();

  // ClearSession empties both tokens and the organization and space fields. It keeps the target,
  // the settings and unknown keys in their places, and the quota's guid disappears because it is
  // now empty.
  config->ClearSession();

  EXPECT_FALSE(config->IsLoggedIn());
  EXPECT_FALSE(config->HasOrganization());
  EXPECT_FALSE(config->HasSpace());
  EXPECT_TRUE(config->HasAPIEndpoint());
  EXPECT_EQ(ReadFile(login_path_), R"({
  "ConfigVersion": 3,
  "Target": "https://api.example.com",
  "ApiVersion": "2.100.0",
  "AuthorizationEndpoint": "https://login.example.com",
  "LoggregatorEndPoint": "wss://loggregator.example.com:443",
  "DopplerEndPoint": "wss://doppler.example.com:443",
  "UaaEndpoint": "https://uaa.example.com",
  "RoutingApiEndpoint": "https://api.example.com/routing",
  "AccessToken": "",
  "SSHOAuthClient": "ssh-proxy",
  "RefreshToken": "",
  "OrganizationFields": {
    "Guid": "",
    "Name": "",
    "QuotaDefinition": {
      "name": "",
      "memory_limit": 0,
      "instance_memory_limit": 0,
      "total_routes": 0,
      "total_services": 0,
      "non_basic_services_allowed": false,
      "app_instance_limit": 0
    }
  },
  "SpaceFields": {
    "Guid": "",
    "Name": "",
    "AllowSSH": false
  },
  "SSLDisabled": true,
  "AsyncTimeout": 60,
  "Trace": "",
  "ColorEnabled": "true",
  "Locale": "en_US",
  "PluginRepos": [],
  "MinCliVersion": "6.0.0",
  "MinRecommendedCliVersion": "6.1.0",
  "UAAGrantType": "password",
  "CFOnK8s": {
    "Enabled": false
  },
  "UAAOAuthClient": "cf"
})");
}

TEST_F(LoginStoreTest, SettersWriteTheirKey) {
  WriteFile(login_path_, kSession);
  auto config = Open();
  config->SetApiEndpoint("https://api.other.example.com");
  config->SetApiVersion("3.0.0");
  config->SetAuthenticationEndpoint("https://login.other");
  config->SetLoggregatorEndpoint("wss://loggregator.other");
  config->SetDopplerEndpoint("wss://doppler.other");
  config->SetUaaEndpoint("https://uaa.other");
  config->SetRoutingApiEndpoint("https://routing.other");
  config->SetSSHOauthClient("other-ssh");
  config->SetRefreshToken("other-refresh");
  // An empty quota aggregate is stored as all zeros and false.
  config->SetOrganizationFields({"g2", "org2", {}});
  config->SetSpaceFields({"s2", "space2", false});

  // A new object reads what was written.
  auto reread = Open();
  EXPECT_EQ(reread->ApiEndpoint(), "https://api.other.example.com");
  EXPECT_EQ(reread->ApiVersion(), "3.0.0");
  EXPECT_EQ(reread->AuthenticationEndpoint(), "https://login.other");
  EXPECT_EQ(reread->LoggregatorEndpoint(), "wss://loggregator.other");
  EXPECT_EQ(reread->UaaEndpoint(), "https://uaa.other");
  EXPECT_EQ(reread->RoutingApiEndpoint(), "https://routing.other");
  EXPECT_EQ(reread->SSHOauthClient(), "other-ssh");
  EXPECT_EQ(reread->RefreshToken(), "other-refresh");
  EXPECT_EQ(reread->OrganizationFields(), (OrganizationInfo{"g2", "org2", {}}));
  EXPECT_EQ(reread->SpaceFields(), (SpaceInfo{"s2", "space2", false}));
  const std::string file = ReadFile(login_path_);
  EXPECT_NE(file.find("\"DopplerEndPoint\": \"wss://doppler.other\""), std::string::npos);
  // After eleven setters the unknown key "UAAGrantType" is still there.
  EXPECT_NE(file.find("\"UAAGrantType\": \"password\""), std::string::npos);
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(LoginStoreTest, DocumentsThatReadAsNoSession) {
  struct Case {
    std::string name;
    std::string contents;
    bool has_api_endpoint;
    bool logged_in;
  };
  // HasAPIEndpoint needs ConfigVersion 3 plus both Target and ApiVersion. IsLoggedIn needs
  // ConfigVersion 3 and an AccessToken, but no ApiVersion. Version 2, or no version at all, reads
  // as no session even with a token. Keys in other cases still count.
  const std::vector<Case> cases = {
      {"target without version",
       R"({"ConfigVersion": 3, "Target": "https://api.x", "AccessToken": "bearer t"})", false, true},
      {"version without target", R"({"ConfigVersion": 3, "ApiVersion": "2.0"})", false, false},
      {"older format",
       R"({"ConfigVersion": 2, "Target": "https://api.x", "ApiVersion": "2.0", "AccessToken": "t"})", false,
       false},
      {"no format version", R"({"Target": "https://api.x", "ApiVersion": "2.0", "AccessToken": "t"})", false,
       false},
      {"keys in other case", R"({"configversion": 3, "TARGET": "https://api.x", "apiversion": "2.0"})", true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(login_path_, c.contents);
    auto config = Open();
    EXPECT_EQ(config->HasAPIEndpoint(), c.has_api_endpoint);
    EXPECT_EQ(config->IsLoggedIn(), c.logged_in);
    // Even a partial document is only read, never filled out and rewritten.
    EXPECT_EQ(ReadFile(login_path_), c.contents) << "a readable document is not rewritten by reading";
  }
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(LoginStoreTest, DopplerEndpointReplacesTheFirstLoggregator) {
  // Only the first "loggregator" is replaced, so the second case keeps the later one. A value
  // without it stays unchanged, and "" stays "".
  const std::pair<std::string, std::string> cases[] = {
      {"wss://loggregator.example.com:443", "wss://doppler.example.com:443"},
      {"wss://loggregator.loggregator.example.com", "wss://doppler.loggregator.example.com"},
      {"wss://logs.example.com", "wss://logs.example.com"},
      {"", ""},
  };
  auto config = Open();
  for (const auto& [loggregator, doppler] : cases) {
    config->SetLoggregatorEndpoint(loggregator);
    EXPECT_EQ(config->DopplerEndpoint(), doppler) << loggregator;
  }
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// The session file cut short in the middle of its access token, as a writer stopped half-way
// leaves it.
std::string CutSession() {
  const std::string session = kSession;
  // The cut ends just after "a.b" inside the token string, which leaves unterminated JSON.
  return session.substr(0, session.find("a.b.c") + 3);
}

TEST_F(LoginStoreTest, UndecodableFileReadsAsWhatDecodedAndIsNeverWrittenOver) {
  struct Case {
    std::string name;
    std::string contents;
    std::string access_token;  // what the store reads
  };
  // Fields decoded before the failure are kept: the last case still reads "bearer kept".
  // HasAPIEndpoint is false in every case.
  const std::vector<Case> cases = {
      {"cut short", CutSession(), ""},
      {"empty", "", ""},
      {"not an object", "[3]", ""},
      {"wrong type elsewhere",
       R"({"ConfigVersion": 3, "Target": "https://api.x", "AccessToken": "bearer kept", "AsyncTimeout": -1})",
       "bearer kept"},
  };
  const std::string refusal =
      "the login file " + login_path_.string() + " cannot be decoded and was left unchanged: ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteFile(login_path_, c.contents);
    auto config = Open();

    EXPECT_EQ(config->AccessToken(), c.access_token);
    EXPECT_FALSE(config->HasAPIEndpoint());
    // Unlike the core file, a login file that does not decode raises no error on reading.
    EXPECT_THAT(errors_, IsEmpty()) << "reading says nothing; the guards answer as for an empty file";

    // Each of these three writes is refused on its own and reported once, which gives the three
    // errors checked below.
    config->SetAccessToken("bearer renewed");
    config->SetRefreshToken("renewed-refresh");
    config->ClearSession();

    EXPECT_EQ(ReadFile(login_path_), c.contents);
    EXPECT_THAT(Entries(login_path_.parent_path()), ElementsAre("config.json"))
        << "nothing was left beside the file";
    ASSERT_EQ(errors_.size(), 3u);
    for (const auto& error : errors_) {
      EXPECT_TRUE(error.starts_with(refusal)) << error;
      // The messages give the path and the decode error but never quote the file's contents, so no
      // token leaks into them.
      EXPECT_EQ(error.find("bearer"), std::string::npos) << "no token quoted: " << error;
    }
  }
}

TEST_F(LoginStoreTest, FileBrokenAfterLoadingIsNotWrittenOver) {
  WriteFile(login_path_, kSession);
  auto config = Open();
  ASSERT_TRUE(config->IsLoggedIn());

  // The host's client is half-way through rewriting it when a renewed token is to be stored.
  WriteFile(login_path_, CutSession());
  config->SetAccessToken("bearer renewed");

  EXPECT_EQ(ReadFile(login_path_), CutSession());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].starts_with("the login file " + login_path_.string() +
                                     " cannot be decoded and was left unchanged: parse error"))
      << errors_[0];
  EXPECT_EQ(config->AccessToken(), "bearer renewed") << "the change stays in memory";

  // Once the other writer is done, saving works again.
  WriteFile(login_path_, kSession);
  // Once the file decodes again, the same setter saves normally and no new error is added.
  config->SetAccessToken("bearer renewed");
  EXPECT_EQ(Open()->AccessToken(), "bearer renewed");
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(LoginStoreTest, UnwritableLoginFileIsReported) {
  // A directory in place of the file: the read fails with "is a directory", and the save refuses
  // with a message that wraps that read error.
  fs::create_directories(login_path_);  // a directory where the file should be
  auto config = Open();

  EXPECT_FALSE(config->IsLoggedIn());
  config->SetAccessToken("bearer t");

  const std::string read_error = "read " + login_path_.string() + ": is a directory";
  EXPECT_THAT(errors_, ElementsAre(read_error, "the login file " + login_path_.string() +
                                                   " cannot be read and was left unchanged: " + read_error));
  EXPECT_EQ(config->AccessToken(), "bearer t") << "the change stays in memory";
  // Nothing was written into the directory.
  EXPECT_TRUE(fs::is_empty(login_path_));
}

TEST_F(LoginStoreTest, UnreadableLoginFileIsReportedAndKept) {
  WriteFile(login_path_, kSession);
  // As with the core file, RunWithoutRoot is needed because root ignores the missing permissions.
  fs::permissions(login_path_, fs::perms::none);
  RunWithoutRoot({dir_.path()}, [&] {
    auto config = Open();

    EXPECT_FALSE(config->IsLoggedIn());

    EXPECT_THAT(errors_, ElementsAre("open " + login_path_.string() + ": permission denied"));
  });
  fs::permissions(login_path_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(login_path_), kSession) << "the user's file is not replaced";
}

TEST_F(LoginStoreTest, ReloadReadsTheFileAfresh) {
  WriteFile(login_path_, kSession);
  auto config = Open();
  EXPECT_TRUE(config->IsLoggedIn());

  // Another object clears the session on disk, but config keeps the copy it loaded.
  Open()->ClearSession();
  EXPECT_TRUE(config->IsLoggedIn()) << "the loaded copy lives until a reload";

  // ReloadCFConfig discards the loaded copy and reads the file again.
  config->ReloadCFConfig();
  EXPECT_FALSE(config->IsLoggedIn());

  // The path is worked out again from the environment.
  env_.Set("CF_HOME", (dir_ / "elsewhere").string());
  WriteFile(dir_ / "elsewhere" / ".cf" / "config.json", kSession);
  config->ReloadCFConfig();
  EXPECT_TRUE(config->IsLoggedIn());
}

}  // namespace
}  // namespace offerdesk::common::configuration
