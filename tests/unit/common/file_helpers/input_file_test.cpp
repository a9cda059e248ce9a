#include "common/file_helpers/input_file.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
}  // namespace offerdesk::common::file_helpers
