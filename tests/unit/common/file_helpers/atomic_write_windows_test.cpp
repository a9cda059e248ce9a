/*
 * Checks WriteFileAtomically on Windows with paths given as UTF-8 strings, the form the program
 * holds them in. Utf8Name builds such a string from a TempDir and a UTF-8 leaf name. One test
 * writes a name outside the ANSI code page twice and reads it back. The other checks that each
 * failure comes back as an error whose message begins with the step that failed.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_helpers/atomic_write.h"
#include "common/file_helpers/file.h"
#include "support/temp_dir.h"

namespace offerdesk::common::file_helpers {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::TempDir;

// The UTF-8 name of a path inside `dir`, as the program holds it.
std::string Utf8Name(const TempDir& dir, const std::u8string& leaf) {
  // u8string yields the path's UTF-8 bytes, and copying them into a std::string keeps those bytes
  // unchanged.
  const std::u8string name = (dir.path() / fs::path(leaf)).u8string();
  return std::string(name.begin(), name.end());
}

TEST(WriteFileAtomicallyWindowsTest, NamesOutsideTheAnsiCodePageAreWrittenAndReadBack) {
  TempDir dir;
  const std::string target = Utf8Name(dir, u8"設定/конфиг.json");

  ASSERT_TRUE(WriteFileAtomically(target, "{\"a\":1}"));
  // The second write replaces an existing file, so the replacing path also runs on the same
  // non-ANSI name.
  ASSERT_TRUE(WriteFileAtomically(target, "{}"));

  EXPECT_TRUE(FileExists(target));
  auto contents = ReadWholeFile(target);
  ASSERT_TRUE(contents) << contents.error().Message();
  EXPECT_EQ(*contents, "{}");
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(dir.path() / fs::path(u8"設定")))
    entries.push_back(entry.path());
  // The folder 設定 was created by the first write, so a single entry there means no temporary file
  // remains.
  EXPECT_EQ(entries.size(), 1u) << "no temporary file is left behind";
}

TEST(WriteFileAtomicallyWindowsTest, FailuresAreErrorsSayingWhatFailed) {
  TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(Utf8Name(dir, u8"file"), "x"));
  fs::create_directory(dir / "folder");
  struct Case {
    const char* name;
    std::string path;
    const char* message_start;
  };
  // A 0xFF byte never occurs in valid UTF-8; for that name the test expects an error from the open
  // step rather than a written file.
  const Case cases[] = {
      {"a folder at the target", Utf8Name(dir, u8"folder"), "open "},
      {"a file where a folder must be", Utf8Name(dir, u8"file/config.json"), "mkdir "},
      {"a name that is not UTF-8", (dir / "bad").string() + "\xff.json", "open "},
  };
  for (const Case& c : cases) {
    auto result = WriteFileAtomically(c.path, "{}");
    ASSERT_FALSE(result) << c.name;
    EXPECT_TRUE(result.error().Message().starts_with(c.message_start))
        << c.name << ": " << result.error().Message();
  }
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
