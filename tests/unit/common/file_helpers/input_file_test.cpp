/*
 * Tests ReadInputFile, which reads at most a given number of bytes and reports in complete whether
 * the whole file fit, and InputFileExists. The cases put the limit at, above and below the file's
 * size, and cover empty and missing files. They also check that a UTF-8 name is found by the
 * existence check and opened by the read as the same file.
 */
#include "common/file_helpers/input_file.h"

#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::file_helpers {
namespace {

using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

TEST(ReadInputFileTest, ReadsUpToTheLimitAndTellsWhetherThatWasAll) {
  TempDir dir;
  std::string contents(100000, 'a');
  contents[7] = '\0';
  // The zero byte at index 7 shows the contents are read as bytes, not cut off at a NUL.
  WriteFile(dir / "file", contents);
  const std::string path = (dir / "file").string();

  struct Case {
    std::size_t limit;
    bool complete;
  };
  // The file is 100000 bytes. A limit of 100000 or more gives the whole file with complete true;
  // 99999 gives all but the last byte, and 0 gives nothing, both with complete false because a
  // byte is left. substr clamps, so for the maximum limit the expected contents are the whole
  // string.
  for (const Case c : {Case{std::numeric_limits<std::size_t>::max(), true}, Case{200000, true},
                       Case{100000, true}, Case{99999, false}, Case{10, false}, Case{0, false}}) {
    SCOPED_TRACE(c.limit);
    const auto read = ReadInputFile(path, c.limit);
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read->complete, c.complete);
    EXPECT_EQ(read->contents, contents.substr(0, c.limit));
  }
}

TEST(ReadInputFileTest, AnEmptyFileIsComplete) {
  TempDir dir;
  WriteFile(dir / "empty", "");
  // An empty file is complete even with a limit of 0, since no byte is left unread.
  for (const std::size_t limit : {std::size_t{0}, std::size_t{10}}) {
    const auto read = ReadInputFile((dir / "empty").string(), limit);
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_TRUE(read->complete);
    EXPECT_EQ(read->contents, "");
  }
}

TEST(ReadInputFileTest, AMissingFileIsNamedInTheError) {
  TempDir dir;
  const std::string missing = (dir / "missing").string();
  const auto not_found = ReadInputFile(missing, 1000);
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error().Message(), "open " + missing + ": no such file or directory");
  EXPECT_TRUE(not_found.error().Is(errors::Kind::kNotExist));
}

// Paths come in UTF-8; a name outside the ANSI code page must open on Windows too, and the
// existence check must see the same file the read opens.
TEST(ReadInputFileTest, OpensAndFindsANameInUTF8) {
  TempDir dir;
  // The name is written as UTF-8 bytes, split into two literals so that the \xA9 escape does not
  // swallow the hex letter e that follows it.
  const std::string name =
      "donn\xC3\xA9"
      "es-\xE6\x97\xA5\xE6\x9C\xAC-\xD0\x96.json";  // donnees-日本-Ж
  // Building the path from a u8string makes it UTF-8 on every platform rather than text in the
  // local code page.
  const std::filesystem::path file =
      dir.path() / std::filesystem::path(std::u8string(name.begin(), name.end()));
  WriteFile(file, "{}");
  const std::u8string utf8 = file.u8string();
  const std::string path(utf8.begin(), utf8.end());

  EXPECT_TRUE(InputFileExists(path));
  const auto read = ReadInputFile(path, 1000);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->contents, "{}");

  const std::string missing = path + ".missing";
  EXPECT_FALSE(InputFileExists(missing));
  // A missing UTF-8 name must fail in the existence check and in the read alike.
  EXPECT_FALSE(ReadInputFile(missing, 1000));
}

TEST(InputFileExistsTest, TrueOnlyWhenTheStatusCanBeRead) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  EXPECT_TRUE(InputFileExists((dir / "file").string()));
  EXPECT_TRUE(InputFileExists(dir.str()));
  EXPECT_FALSE(InputFileExists((dir / "missing").string()));
  // A path below a regular file cannot be reached and counts as absent, as does the empty path.
  EXPECT_FALSE(InputFileExists((dir / "file" / "below-a-file").string()));
  EXPECT_FALSE(InputFileExists(""));
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
