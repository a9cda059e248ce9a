/*
 * Tests FileExists, ReadWholeFile and FileError, whose errors carry an operation, a path and the
 * system's text. FileExists is checked on existing, missing and unreachable paths, ReadWholeFile
 * on exact bytes and on its error messages, and FileError on how the error number picks the Kind.
 */
#include "common/file_helpers/file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/platform.h"
#include "support/temp_dir.h"

namespace offerdesk::common::file_helpers {
namespace {

using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

TEST(FileExistsTest, TrueOnlyWhenTheStatusCanBeRead) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  // Windows lets only some users make symbolic links.
  std::error_code link_error;
  // Taking an error_code keeps a failed link from throwing; on POSIX a failure stops the test,
  // while on Windows the dangling-link check below is skipped instead.
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling", link_error);
  if (!testing::kWindows) {
    ASSERT_FALSE(link_error) << link_error.message();
  }

  EXPECT_TRUE(FileExists((dir / "file").string()));
  EXPECT_TRUE(FileExists(dir.str()));
  EXPECT_FALSE(FileExists((dir / "missing").string()));
  if (!link_error) {
    // A dangling link counts as absent, so the check must follow the link rather than look at the
    // link itself.
    EXPECT_FALSE(FileExists((dir / "dangling").string()));
  }
  // A path that goes through a regular file cannot be reached, and it too must count as absent.
  EXPECT_FALSE(FileExists((dir / "file" / "below-a-file").string()));
  EXPECT_FALSE(FileExists(""));
}

TEST(ReadWholeFileTest, ReadsEveryByte) {
  TempDir dir;
  std::string contents(200000, 'a');
  // A zero byte early and 0xFF at the end show the read stops at neither a NUL nor a high byte.
  contents[7] = '\0';
  contents.back() = '\xff';
  WriteFile(dir / "big", contents);

  auto read = ReadWholeFile((dir / "big").string());
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(*read, contents);
}

TEST(ReadWholeFileTest, ErrorsNameTheOperationThePathAndTheSystemText) {
  TempDir dir;
  const std::string missing = (dir / "missing.json").string();
  const std::string directory = dir.str();

  auto not_found = ReadWholeFile(missing);
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error().Message(), "open " + missing + ": no such file or directory");
  EXPECT_TRUE(not_found.error().Is(errors::Kind::kNotExist));

  auto is_dir = ReadWholeFile(directory);
  ASSERT_FALSE(is_dir);
  // A directory fails at the read step rather than at open, so the message says read and the Kind
  // is not kNotExist.
  EXPECT_EQ(is_dir.error().Message(), "read " + directory + ": is a directory");
  EXPECT_FALSE(is_dir.error().Is(errors::Kind::kNotExist));
}

TEST(FileErrorTest, KindFollowsTheErrorNumber) {
  EXPECT_TRUE(FileError("open", "/p", ENOENT).Is(errors::Kind::kNotExist));
  EXPECT_TRUE(FileError("open", "/p", EACCES).Is(errors::Kind::kPermission));
  EXPECT_TRUE(FileError("open", "/p", EPERM).Is(errors::Kind::kPermission));
  // ENOTDIR has no Kind of its own and falls back to kGeneric.
  EXPECT_EQ(FileError("open", "/p", ENOTDIR).GetKind(), errors::Kind::kGeneric);
  EXPECT_EQ(FileError("mkdir", "/p", EACCES).Message(), "mkdir /p: permission denied");
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
