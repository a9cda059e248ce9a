/*
 * Tests ReadInputFile on POSIX special files: a device that never ends, a FIFO with no writer, and
 * a directory.
 */
#include "common/file_helpers/input_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::file_helpers {
namespace {

using offerdesk::testing::TempDir;

TEST(ReadInputFileTest, AnEndlessDeviceStopsAtTheLimit) {
  // /dev/zero never reaches end of file, so only the limit stops the read, and complete is false.
  const auto read = ReadInputFile("/dev/zero", 1000);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_FALSE(read->complete);
  EXPECT_EQ(read->contents, std::string(1000, '\0'));
}

TEST(ReadInputFileTest, AFifoWithoutWriterReadsAsEmptyAtOnce) {
  TempDir dir;
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The test expects this call to return at once; a plain blocking open of a FIFO would wait for a
  // writer.
  const auto read = ReadInputFile(fifo, 1000);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_TRUE(read->complete);
  EXPECT_EQ(read->contents, "");
}

TEST(ReadInputFileTest, ADirectoryFailsToRead) {
  TempDir dir;
  const auto is_dir = ReadInputFile(dir.str(), 1000);
  ASSERT_FALSE(is_dir);
  // The message names the read step, as ReadWholeFile's does.
  EXPECT_EQ(is_dir.error().Message(), "read " + dir.str() + ": is a directory");
}

}  // namespace
}  // namespace offerdesk::common::file_helpers
