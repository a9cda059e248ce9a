/*
 * Tests the ReadWriter returned by NewCoreConfigFromPath over the core configuration file. The
 * file is loaded once, on first use and not at construction; a missing file is written out with
 * defaults. Every setter rewrites the whole file from memory. Keys are read without regard to
 * case. Problems with reading, decoding or saving go to the error handler, while values already in
 * memory stay in use. The fixture points CF_HOME and HOME into a temporary directory and unsets
 * ORRIVAN_HOME, so neither this file nor the login file touches the real user's files.
 */
#include "common/orrivan/configuration/core_config/core_config.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/orrivan/errors/failure.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/without_root.h"
#include "unit/common/file_helpers/file_size_limit.h"

namespace offerdesk::common::configuration {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::FileSizeLimit;
using offerdesk::testing::ReadFile;
using offerdesk::testing::RunWithoutRoot;
using offerdesk::testing::ScopedEnv;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These are the exact bytes written for a missing file: key order, two-space indent and one
// default repository. The tests compare byte for byte, so any change to how the file is serialised
// has to be made here too.
constexpr char kFreshFile[] = R"({
  "CliInfoEndpoint": "",
  "CliDownloadPage": "",
  "CliLatestVersion": "",
  "MinCliVersion": "",
  "MinRecommendedCliVersion": "",
  "PluginRepos": [
    {
      "Name": "Orrivan",
      "Url": "https://plugins.orrivan.example.com"
    }
  ],
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CheckCLIVersionDisabled": false
})";

// A store on a core file in a temporary directory, with the login file there too, and every
// error the handler receives.
class CoreConfigTest : public ::testing::Test {
 protected:
  CoreConfigTest() {
    // The login store reads CF_HOME and HOME, so both are sent into the temporary directory as
    // well.
    env_.Set("CF_HOME", (dir_ / "cf").string()).Set("HOME", (dir_ / "home").string()).Unset("ORRIVAN_HOME");
  }

  std::unique_ptr<ReadWriter> Open() {
    // The handler records each message in order, so tests can check the exact sequence and count.
    return NewCoreConfigFromPath(path_.string(),
                                 [this](const errors::Error& e) { errors_.push_back(e.Message()); });
  }

  TempDir dir_;
  ScopedEnv env_;
  // dir_ is declared before path_, which lets this initialiser use it. Open reads path_ on each
  // call, so a test can point it somewhere else first.
  fs::path path_ = dir_ / ".orrivan" / "config.json";
  std::vector<std::string> errors_;
};

TEST_F(CoreConfigTest, MissingFileIsCreatedWithDefaultsOnFirstUse) {
  auto config = Open();
  // Only the first getter or setter triggers the load.
  EXPECT_FALSE(fs::exists(path_)) << "nothing is read or written at construction";

  // This first read finds no file, answers from the defaults and writes them out.
  EXPECT_EQ(config->Locale(), "");

  EXPECT_EQ(ReadFile(path_), kFreshFile);
  EXPECT_THAT(config->PluginRepos(),
              ElementsAre(PluginRepoEntry{"Orrivan", "https://plugins.orrivan.example.com"}));
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(CoreConfigTest, SetterRewritesTheWholeFile) {
  auto config = Open();
  config->SetLocale("fr_FR");
  config->SetHTTPTimeout(-5);
  config->SetCheckCLIVersionDisabled(true);

  std::string want = kFreshFile;
  // The replaced lengths match the placeholders: "\"Locale\": \"\"" is 12 characters and
  // "\"HTTPTimeout\": 0" is 16. "false" occurs only once in kFreshFile. The timeout of -5 is
  // stored without any range check.
  want.replace(want.find("\"Locale\": \"\""), 12, "\"Locale\": \"fr_FR\"");
  want.replace(want.find("\"HTTPTimeout\": 0"), 16, "\"HTTPTimeout\": -5");
  want.replace(want.find("false"), 5, "true");
  EXPECT_EQ(ReadFile(path_), want);

  // The same value again still rewrites: a hand edit made meanwhile is overwritten.
  WriteFile(path_, "{}");
  config->SetLocale("fr_FR");
  EXPECT_EQ(ReadFile(path_), want);
  EXPECT_THAT(errors_, IsEmpty());
}

// When the stored value is empty, the getters answer built-in default endpoints, but a save still
// writes "".
TEST_F(CoreConfigTest, DefaultEndpointsAreAnsweredButNeverStored) {
  auto config = Open();
  EXPECT_EQ(config->CliInfoEndpoint(), "https://orrivan.example.com/cli/info");
  EXPECT_EQ(config->CliDownloadPage(), "https://orrivan.example.com/cli");

  config->SetTrace("true");
  // Saving for an unrelated setter still leaves the endpoint stored as "", not the default.
  EXPECT_NE(ReadFile(path_).find("\"CliInfoEndpoint\": \"\""), std::string::npos);

  config->SetCliInfoEndpoint("https://mirror.example.net/info");
  config->SetCliDownloadPage("https://mirror.example.net/");
  EXPECT_EQ(config->CliInfoEndpoint(), "https://mirror.example.net/info");
  EXPECT_EQ(config->CliDownloadPage(), "https://mirror.example.net/");
}

// Each object keeps the copy it loaded and saves all of it. When second saves Trace, it also
// writes its own empty Locale, which removes the "fr_FR" that first had saved.
TEST_F(CoreConfigTest, EachObjectKeepsTheCopyItLoaded) {
  auto first = Open();
  auto second = Open();
  EXPECT_EQ(second->Locale(), "");

  first->SetLocale("fr_FR");
  EXPECT_EQ(first->Locale(), "fr_FR");
  EXPECT_EQ(second->Locale(), "");
  EXPECT_EQ(Open()->Locale(), "fr_FR");

  // The last save wins.
  second->SetTrace("true");
  EXPECT_EQ(Open()->Locale(), "");
}

TEST_F(CoreConfigTest, PluginRepoNamesIgnoreCase) {
  auto config = Open();
  // PluginRepo returns a pair of the entry and a found flag; the match ignores case, but the entry
  // keeps the name as stored.
  auto [found, ok] = config->PluginRepo("orrivan");
  EXPECT_TRUE(ok);
  EXPECT_EQ(found.Name, "Orrivan");
  EXPECT_FALSE(config->PluginRepo("missing").second);

  const PluginRepoEntry extra{"Extra", "https://extra.example.com"};
  // Adding the same entry twice keeps both copies, because SetPluginRepo appends without checking
  // for duplicates.
  config->SetPluginRepo(extra);
  config->SetPluginRepo(extra);
  EXPECT_THAT(config->PluginRepos(), ElementsAre(found, extra, extra));

  config->UnSetPluginRepo("EXTRA");
  EXPECT_THAT(config->PluginRepos(), ElementsAre(found, extra)) << "only the first match goes";

  // The file is replaced by hand to show that an UnSet with no match still saves the whole copy in
  // memory.
  WriteFile(path_, "{}");
  config->UnSetPluginRepo("no such repo");
  EXPECT_THAT(config->PluginRepos(), ElementsAre(found, extra));
  EXPECT_NE(ReadFile(path_), "{}") << "the file is saved even when nothing was removed";

  config->UnSetPluginRepo("ORRIVAN");
  config->UnSetPluginRepo("extra");
  EXPECT_THAT(config->PluginRepos(), IsEmpty());
  // An empty repository list is written as "[]" on a single line.
  EXPECT_NE(ReadFile(path_).find("\"PluginRepos\": [],"), std::string::npos);
}

TEST_F(CoreConfigTest, ReadsKeysWithoutRegardToCase) {
  // Keys match regardless of case. Of "Trace" and "TRACE", the later one wins. Unknown keys and
  // extra fields inside a repository entry are ignored, and a null entry becomes an empty
  // PluginRepoEntry.
  WriteFile(path_, R"({
    "locale": "de_DE",
    "HTTPTIMEOUT": 30,
    "colorenabled": "false",
    "pluginrepos": [{"name": "Mine", "URL": "https://mine.example.com", "Extra": 1}, null],
    "Trace": "first",
    "TRACE": "second",
    "checkCliVersionDisabled": true,
    "SomethingElse": {"ignored": true}
  })");
  auto config = Open();

  EXPECT_EQ(config->Locale(), "de_DE");
  EXPECT_EQ(config->HTTPTimeout(), 30);
  EXPECT_EQ(config->ColorEnabled(), "false");
  EXPECT_EQ(config->Trace(), "second");
  EXPECT_TRUE(config->CheckCLIVersionDisabled());
  EXPECT_THAT(config->PluginRepos(),
              ElementsAre(PluginRepoEntry{"Mine", "https://mine.example.com"}, PluginRepoEntry{}));
  EXPECT_EQ(config->CliLatestVersion(), "") << "absent keys stay empty";
  EXPECT_THAT(errors_, IsEmpty());
}

TEST_F(CoreConfigTest, BadFilesReachTheErrorHandlerAndKeepWhatDecoded) {
  struct Case {
    std::string name;
    std::string contents;
    std::string error;
    std::string locale;  // what Locale() answers afterwards
  };
  // Broken syntax keeps nothing, but on a type mismatch the fields that do decode are kept, even
  // those after the bad field, as the fraction case shows. Only the first mismatch is reported.
  // 2147483648 is one more than the largest int32.
  const std::vector<Case> cases = {
      {"not JSON", "{\"Locale\": \"fr_FR\",", "parse error", ""},
      {"empty", "", "parse error", ""},
      {"string timeout", R"({"Locale": "fr_FR", "HTTPTimeout": "30"})",
       "json: cannot unmarshal string into field HTTPTimeout of type int32", "fr_FR"},
      {"fraction", R"({"HTTPTimeout": 1.5, "Locale": "fr_FR"})",
       "json: cannot unmarshal number 1.5 into field HTTPTimeout of type int32", "fr_FR"},
      {"too big", R"({"HTTPTimeout": 2147483648})",
       "json: cannot unmarshal number 2147483648 into field HTTPTimeout of type int32", ""},
      {"bool as string", R"({"CheckCLIVersionDisabled": "yes"})",
       "json: cannot unmarshal string into field CheckCLIVersionDisabled of type bool", ""},
      {"repos not a list", R"({"PluginRepos": {"Name": "x"}})",
       "json: cannot unmarshal object into field PluginRepos of type array", ""},
      {"repo name a number", R"({"PluginRepos": [{"Name": 7}]})",
       "json: cannot unmarshal number 7 into field PluginRepos.Name of type string", ""},
      {"first mismatch only", R"({"Locale": 1, "Trace": 2})",
       "json: cannot unmarshal number 1 into field Locale of type string", ""},
      {"array document", "[1, 2]", "json: cannot unmarshal array into value of type OrrivanConfigData", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteFile(path_, c.contents);
    auto config = Open();

    EXPECT_EQ(config->Locale(), c.locale);
    // Each load reports exactly one error.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], ::testing::HasSubstr(c.error));
    // A failed decode never leads to a rewrite, so the user's file stays as it was.
    EXPECT_EQ(ReadFile(path_), c.contents) << "reading never rewrites a bad file";
  }
}

// The load guard is spent even when loading fails, so the valid file written afterwards is never
// read and no second error appears.
TEST_F(CoreConfigTest, LoadsOnceEvenWhenLoadingFailed) {
  WriteFile(path_, "not json");
  auto config = Open();
  EXPECT_EQ(config->Locale(), "");
  WriteFile(path_, R"({"Locale": "fr_FR"})");

  EXPECT_EQ(config->Locale(), "");
  EXPECT_EQ(config->PluginRepos().size(), 0u);
  EXPECT_EQ(errors_.size(), 1u);
}

// The handler throws on the decode error. The throw leaves SetLocale before it saves, and it
// spends the guard, so exactly one call is counted.
TEST_F(CoreConfigTest, RaisingHandlerSpendsTheGuardAndStopsTheSetter) {
  WriteFile(path_, "{\"Locale\": 5}");
  int calls = 0;
  auto config = NewCoreConfigFromPath(path_.string(), [&](const errors::Error& e) {
    ++calls;
    throw errors::Failure("Config error: " + e.Message());
  });

  EXPECT_THROW(config->SetLocale("fr_FR"), errors::Failure);
  EXPECT_EQ(ReadFile(path_), "{\"Locale\": 5}") << "a failed load must not be followed by a save";

  // The guard is spent: later operations neither reload nor report again, and the object
  // still answers (its lock was released by the raise).
  EXPECT_EQ(config->Locale(), "");
  config->SetTrace("true");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(config->Trace(), "true");
}

TEST_F(CoreConfigTest, ConcurrentFirstReadsLoadOnce) {
  // "HTTPTimeout": true is a type mismatch, but Locale still decodes. Eight threads race for the
  // first read; all see "it_IT" and only one error is reported, so the load ran once.
  WriteFile(path_, "{\"Locale\": \"it_IT\", \"HTTPTimeout\": true}");
  auto config = Open();
  std::vector<std::thread> readers;
  std::vector<std::string> seen(8);
  for (size_t i = 0; i < seen.size(); ++i) {
    readers.emplace_back([&, i] { seen[i] = config->Locale(); });
  }
  for (auto& t : readers) t.join();

  for (const auto& locale : seen) EXPECT_EQ(locale, "it_IT");
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(CoreConfigTest, UnreadableFileIsReportedAndNotReplaced) {
  WriteFile(path_, R"({"Locale": "fr_FR"})");
  // With no permissions the open fails. RunWithoutRoot is needed because root bypasses permission
  // checks.
  fs::permissions(path_, fs::perms::none);
  RunWithoutRoot({dir_.path()}, [&] {
    auto config = Open();

    EXPECT_EQ(config->Locale(), "");

    EXPECT_THAT(errors_, ElementsAre("open " + path_.string() + ": permission denied"));
  });
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(path_), R"({"Locale": "fr_FR"})");
}

TEST_F(CoreConfigTest, FailedSavesAreReportedAndKeepTheValueInMemory) {
  // The configuration directory is a plain file: nothing can be read or written below it.
  WriteFile(dir_ / "blocked", "");
  // With a plain file in place of the directory, loading fails with "not a directory" and saving
  // fails at mkdir. Both errors are reported in that order, and the value stays in memory.
  path_ = dir_ / "blocked" / "config.json";
  auto config = Open();

  config->SetLocale("fr_FR");

  EXPECT_EQ(config->Locale(), "fr_FR");
  EXPECT_THAT(errors_, ElementsAre("open " + path_.string() + ": not a directory",
                                   "mkdir " + (dir_ / "blocked").string() + ": not a directory"));
}

TEST_F(CoreConfigTest, SaveCutShortLeavesThePreviousFile) {
  auto config = Open();
  config->SetLocale("fr_FR");
  const std::string before = ReadFile(path_);

  {
    // The limit is the size of the current file, and the 4096-character URL makes the new content
    // larger, so the write fails. The old file survives whole and no other entry remains, so the
    // save does not truncate the target before the new content is complete.
    FileSizeLimit limit(before.size());
    config->SetPluginRepo({"Long", std::string(4096, 'u')});
  }

  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_THAT(errors_, ElementsAre("write " + path_.string() + ": file too large"));
  EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(CoreConfigTest, IsMinCliVersion) {
  auto config = Open();
  // With no minimum set, every version passes, even "".
  for (const char* version : {"", "0.0.1", "1.0", "99"}) {
    EXPECT_TRUE(config->IsMinCliVersion(version)) << "no minimum set: " << version;
  }
  config->SetMinCliVersion("1.9.0");
  EXPECT_TRUE(config->IsMinCliVersion("1.9.0"));
  EXPECT_TRUE(config->IsMinCliVersion("1.9"));
  EXPECT_TRUE(config->IsMinCliVersion("2.0"));
  EXPECT_FALSE(config->IsMinCliVersion("1.8.9"));
  // Against "1.9.0", "1.10.0" fails because its second part "10" sorts before "9" as text, while
  // "1.9" and "2.0" pass.
  EXPECT_FALSE(config->IsMinCliVersion("1.10.0")) << "parts compare as text";
}

TEST_F(CoreConfigTest, NewCoreConfigUsesTheHostsConfigurationFile) {
  env_.Set("ORRIVAN_HOME", (dir_ / "base").string());
  // NewCoreConfig works out its path from ORRIVAN_HOME, here "base/.orrivan/config.json" under the
  // temporary directory.
  auto config = NewCoreConfig([](const errors::Error&) {});
  config->SetLocale("ja_JA");
  EXPECT_NE(ReadFile(dir_ / "base" / ".orrivan" / "config.json").find("\"Locale\": \"ja_JA\""),
            std::string::npos);
}

TEST_F(CoreConfigTest, ErrorHandlerIsRequired) {
  // A null handler is rejected at construction with std::invalid_argument.
  EXPECT_THROW(NewCoreConfigFromPath(path_.string(), nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace offerdesk::common::configuration
