#include "common/file_helpers/input_file.h"

#include <sys/stat.h>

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
  WriteFile(dir / "file", contents);
  const std::string path = (dir / "file").string();

  struct Case {
    std::size_t limit;
    bool complete;
  };
  for (const Case c :
       {Case{200000, true}, Case{100000, true}, Case{99999, false}, Case{10, false}, Case{0, false}}) {
    SCOPED_TRACE(c.limit);
    const auto read = ReadInputFile(path, c.limit);
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read->complete, c.complete);
    EXPECT_EQ(read->contents, contents.substr(0, c.limit));
  }
}

TEST(ReadInputFileTest, AnEndlessDeviceStopsAtTheLimit) {
  const auto read = ReadInputFile("/dev/zero", 1000);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_FALSE(read->complete);
  EXPECT_EQ(read->contents, std::string(1000, '\0'));
}

TEST(ReadInputFileTest, AFifoWithoutWriterReadsAsEmptyAtOnce) {
  TempDir dir;
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto read = ReadInputFile(fifo, 1000);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_TRUE(read->complete);
  EXPECT_EQ(read->contents, "");
}

TEST(ReadInputFileTest, ErrorsNameTheOperationAndThePath) {
  TempDir dir;
  const std::string missing = (dir / "missing").string();
  const auto not_found = ReadInputFile(missing, 1000);
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error().Message(), "open " + missing + ": no such file or directory");
  EXPECT_TRUE(not_found.error().Is(errors::Kind::kNotExist));

  const auto is_dir = ReadInputFile(dir.str(), 1000);
  ASSERT_FALSE(is_dir);
  EXPECT_EQ(is_dir.error().Message(), "read " + dir.str() + ": is a directory");
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
