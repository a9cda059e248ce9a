/*
 * Checks WriteFileAtomically on POSIX by building a target layout in a fresh TempDir, calling it,
 * and then checking the contents, the permission bits and the directory listing. ModeOf and
 * Entries do the checking: ModeOf reads a path's permission bits, and Entries lists a directory in
 * sorted order so a listing can be compared exactly. A listing holding only the expected names
 * shows that no temporary file was left behind. FileSizeLimit makes a write fail part-way, so the
 * failure path can be checked against the file's previous contents.
 */
#include "common/file_helpers/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "unit/common/file_helpers/file_size_limit.h"

namespace offerdesk::common::file_helpers {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::FileSizeLimit;
using offerdesk::testing::ReadFile;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

// Masking st_mode with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
// file-type bits, so a regular file's mode compares as 0600 and not 0100600. A failing stat is
// reported as a test failure, and the zeroed struct then yields 0.
unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sorting lets the result be compared to a literal vector whatever order the directory iterator
// yields.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Neither a nor b exists beforehand, so the test expects the file at 0600, each directory it had
// to create at 0700, and nothing beside the file.
TEST(WriteFileAtomicallyTest, CreatesMissingDirectoriesOwnerOnly) {
  TempDir dir;
  const fs::path target = dir / "a" / "b" / "config.json";

  ASSERT_TRUE(WriteFileAtomically(target.string(), "{}"));

  EXPECT_EQ(ReadFile(target), "{}");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(ModeOf(dir / "a"), 0700u);
  EXPECT_EQ(ModeOf(dir / "a" / "b"), 0700u);
  EXPECT_EQ(Entries(dir / "a" / "b"), std::vector<std::string>{"config.json"});
}

TEST(WriteFileAtomicallyTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  TempDir dir;
  const fs::path target = dir / "config.json";
  // The old content is 5000 bytes and the new content 5: reading back exactly "short" shows the
  // file was replaced, where an overwrite from the start without truncation would leave 4995 old
  // bytes behind it.
  WriteFile(target, std::string(5000, 'x'));
  // 0640 differs from the 0600 a new file gets, so the mode check below tells kept permissions
  // from fresh ones.
  fs::permissions(target, fs::perms(0640));

  ASSERT_TRUE(WriteFileAtomically(target.string(), "short"));

  EXPECT_EQ(ReadFile(target), "short");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"config.json"});
}

TEST(WriteFileAtomicallyTest, WritesThroughSymbolicLinks) {
  TempDir dir;
  const fs::path real = dir / "real" / "config.json";
  WriteFile(real, "old");
  fs::create_directories(dir / "home");
  // A chain of two links, the second one relative.
  fs::create_symlink("../real/config.json", dir / "home" / "hop");
  fs::create_symlink(dir / "home" / "hop", dir / "home" / "config.json");

  // Both links must still be links afterwards, and the new content must land in the file at the
  // end of the chain, reached through the relative second link.
  ASSERT_TRUE(WriteFileAtomically((dir / "home" / "config.json").string(), "new"));

  EXPECT_TRUE(fs::is_symlink(dir / "home" / "config.json"));
  EXPECT_TRUE(fs::is_symlink(dir / "home" / "hop"));
  EXPECT_EQ(ReadFile(real), "new");
}

TEST(WriteFileAtomicallyTest, DanglingLinkCreatesTheFileItPointsTo) {
  TempDir dir;
  // The link points into a directory that does not exist yet, so the write must create elsewhere/
  // and the file, and leave the link itself in place.
  fs::create_symlink(dir / "elsewhere" / "config.json", dir / "config.json");

  ASSERT_TRUE(WriteFileAtomically((dir / "config.json").string(), "made"));

  EXPECT_TRUE(fs::is_symlink(dir / "config.json"));
  EXPECT_EQ(ReadFile(dir / "elsewhere" / "config.json"), "made");
}

TEST(WriteFileAtomicallyTest, DevicesAreWrittenInPlace) {
  TempDir dir;
  // A private null device, so that a fault here cannot replace the system's own.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  if (const int fd = ::open((dir / "null").c_str(), O_WRONLY); fd < 0) {
    GTEST_SKIP() << "device nodes cannot be opened on this file system";
  } else {
    ::close(fd);
  }
  fs::create_symlink(dir / "null", dir / "config.json");

  // The write succeeds, and the listing afterwards still holds only the link and the device node,
  // so nothing was renamed over either of them.
  ASSERT_TRUE(WriteFileAtomically((dir / "config.json").string(), "discarded"));

  EXPECT_TRUE(fs::is_character_file(dir / "null"));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"config.json", "null"}));
}

TEST(WriteFileAtomicallyTest, InterruptedWriteLeavesThePreviousFileIntact) {
  TempDir dir;
  const fs::path target = dir / "config.json";
  WriteFile(target, "{\"AccessToken\": \"bearer kept\"}");

  errors::Expected<void> result;
  {
    // With a 64-byte limit, writing 100000 bytes fails part-way with "file too large". The limit
    // is lifted at the end of this block, before the checks below read any files.
    FileSizeLimit limit(64);
    result = WriteFileAtomically(target.string(), std::string(100000, 'n'));
  }

  ASSERT_FALSE(result);
  // The message names the write step and the target path, not the temporary file the bytes went
  // to.
  EXPECT_EQ(result.error().Message(), "write " + target.string() + ": file too large");
  EXPECT_EQ(ReadFile(target), "{\"AccessToken\": \"bearer kept\"}");
  // Only config.json remains, so the partly written temporary file was removed after the failure.
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"config.json"});
}

TEST(WriteFileAtomicallyTest, ImpossibleTargetsFailWithTheirReason) {
  TempDir dir;
  fs::create_directories(dir / "is-a-dir");
  WriteFile(dir / "plain-file", "keep");
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");

  struct Case {
    std::string path;
    std::string message;
  };
  // Each case fails at a different step: opening a directory as the file, creating a directory
  // below a regular file (the mkdir message names plain-file, the first component that is not a
  // directory), and opening through a loop of two links.
  const std::vector<Case> cases = {
      {(dir / "is-a-dir").string(), "open " + (dir / "is-a-dir").string() + ": is a directory"},
      {(dir / "plain-file" / "sub" / "config.json").string(),
       "mkdir " + (dir / "plain-file").string() + ": not a directory"},
      {(dir / "loop-a").string(),
       "open " + (dir / "loop-a").string() + ": too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    auto result = WriteFileAtomically(c.path, "x");
    ASSERT_FALSE(result) << c.path;
    EXPECT_EQ(result.error().Message(), c.message);
  }
  // None of the failures may change an existing entry or leave a temporary file behind, either in
  // the directory or inside is-a-dir.
  EXPECT_EQ(ReadFile(dir / "plain-file"), "keep");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"is-a-dir", "loop-a", "loop-b", "plain-file"}));
  EXPECT_TRUE(fs::is_empty(dir / "is-a-dir"));
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
