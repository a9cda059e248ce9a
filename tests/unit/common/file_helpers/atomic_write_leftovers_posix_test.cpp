// What a save killed half-way leaves behind, and how the next save deals with it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_helpers/atomic_write.h"
#include "support/temp_dir.h"

namespace offerdesk::common::file_helpers {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::ReadFile;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A temporary file as a save that is still running holds it: open and locked.
class RunningSave {
 public:
  explicit RunningSave(const fs::path& temp) {
    WriteFile(temp, "{\"half\": ");
    fd_ = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~RunningSave() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

TEST(WriteFileAtomicallyLeftoversTest, NextSaveRemovesWhatKilledSavesLeftAndNothingElse) {
  TempDir dir;
  const fs::path target = dir / "config.json";
  WriteFile(target, "old");
  // Two saves killed half-way, and names that only look alike.
  WriteFile(dir / ".config.json.tmp-a1B2c3", "{\"half\": ");
  WriteFile(dir / ".config.json.tmp-ZZZZZZ", "");
  const std::vector<std::string> others = {".config.json.tmp-toolong", ".other.json.tmp-a1B2c3",
                                           "config.json.tmp-a1B2c3", "notes.txt"};
  for (const auto& name : others) WriteFile(dir / name, "mine");

  ASSERT_TRUE(WriteFileAtomically(target.string(), "new"));

  EXPECT_EQ(ReadFile(target), "new");
  std::vector<std::string> expected = others;
  expected.push_back("config.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.path()), expected);
  for (const auto& name : others) EXPECT_EQ(ReadFile(dir / name), "mine") << name;
}

TEST(WriteFileAtomicallyLeftoversTest, TemporaryFileOfASaveStillRunningIsKept) {
  TempDir dir;
  const fs::path target = dir / "config.json";
  const fs::path busy = dir / ".config.json.tmp-busy01";
  {
    RunningSave other(busy);
    if (!other.locked()) GTEST_SKIP() << "this file system has no file locks";

    ASSERT_TRUE(WriteFileAtomically(target.string(), "mine"));

    EXPECT_EQ(ReadFile(busy), "{\"half\": ") << "another save's file in progress is not ours to remove";
    EXPECT_EQ(ReadFile(target), "mine");
  }
  // Its process ended without renaming it: now it is a leftover.
  ASSERT_TRUE(WriteFileAtomically(target.string(), "again"));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"config.json"});
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
