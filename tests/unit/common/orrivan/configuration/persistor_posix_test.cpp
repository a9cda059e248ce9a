/*
 * Checks the disk persistor from outside: Save writes a JSON value as the whole file, Load and
 * LoadOrdered parse it back, and failures return as errors. Each test uses a fresh TempDir, and
 * Save output is compared byte for byte, which pins indentation, escaping and key order.
 */
#include "common/orrivan/configuration/persistor.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::configuration {
namespace {

using offerdesk::testing::ReadFile;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

TEST(DiskPersistorTest, SaveCreatesTheTreeAndRewritesTheFileWhole) {
  TempDir dir;
  const auto path = dir / "home" / ".orrivan" / "plugins" / "offerdesk" / "config.json";
  auto persistor = NewDiskPersistor(path.string());

  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["Zeta"] = "<a & b>";
  record["Alpha"] = nlohmann::ordered_json::array({1, "\u2028"});
  ASSERT_TRUE(persistor->Save(record));
  EXPECT_EQ(ReadFile(path),
            "{\n  \"Zeta\": \"\\u003ca \\u0026 b\\u003e\",\n  \"Alpha\": [\n    1,\n    \"\\u2028\"\n  ]\n}");

  // Key/value maps come out sorted whatever order they were filled in.
  nlohmann::json map = nlohmann::json::object();
  // Worked order: keys compare by bytes, so "B" (0x42) comes before "a" (0x61) and "b" (0x62).
  map["b"] = 1;
  map["B"] = 2;
  map["a"] = nlohmann::json::object();
  ASSERT_TRUE(persistor->Save(map));
  EXPECT_EQ(ReadFile(path), "{\n  \"B\": 2,\n  \"a\": {},\n  \"b\": 1\n}");

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits: the file must be 0600 and the first directory Save
  // created must be 0700.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "home").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DiskPersistorTest, LoadReturnsTheDocument) {
  TempDir dir;
  WriteFile(dir / "config.json", "{\"b\": [true, null], \"a\": 1.5}");
  auto persistor = NewDiskPersistor((dir / "config.json").string());

  auto loaded = persistor->Load();
  ASSERT_TRUE(loaded) << loaded.error().Message();
  EXPECT_EQ(*loaded, nlohmann::json::parse(R"({"a": 1.5, "b": [true, null]})"));

  auto ordered = persistor->LoadOrdered();
  ASSERT_TRUE(ordered);
  // Load compares equal whatever the key order, so only LoadOrdered shows the file's own order,
  // with "b" first.
  EXPECT_EQ(ordered->begin().key(), "b");
}

TEST(DiskPersistorTest, LoadErrorsComeBackUnchanged) {
  TempDir dir;
  WriteFile(dir / "broken.json", "{\"Locale\": ");
  WriteFile(dir / "empty.json", "");
  const std::string missing = (dir / "missing.json").string();

  auto not_found = NewDiskPersistor(missing)->Load();
  ASSERT_FALSE(not_found);
  EXPECT_TRUE(not_found.error().Is(errors::Kind::kNotExist));
  EXPECT_EQ(not_found.error().Message(), "open " + missing + ": no such file or directory");

  // A truncated file and an empty file both fail as parse errors, not as kNotExist, so a missing
  // file stays distinguishable from a damaged one.
  for (const char* name : {"broken.json", "empty.json"}) {
    auto persistor = NewDiskPersistor((dir / name).string());
    auto loaded = persistor->Load();
    ASSERT_FALSE(loaded) << name;
    EXPECT_FALSE(loaded.error().Is(errors::Kind::kNotExist));
    EXPECT_NE(loaded.error().Message().find("parse error"), std::string::npos) << loaded.error().Message();
    EXPECT_FALSE(persistor->LoadOrdered()) << name;
  }

  auto is_dir = NewDiskPersistor(dir.str())->Load();
  ASSERT_FALSE(is_dir);
  EXPECT_EQ(is_dir.error().Message(), "read " + dir.str() + ": is a directory");
}

TEST(DiskPersistorTest, UnwritableValueLeavesTheFileAlone) {
  TempDir dir;
  WriteFile(dir / "config.json", "{}");
  auto persistor = NewDiskPersistor((dir / "config.json").string());

  // NaN has no JSON form; the failed Save must leave the earlier "{}" untouched.
  auto saved = persistor->Save(nlohmann::json{{"HTTPTimeout", std::nan("")}});
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(dir / "config.json"), "{}");
}

}  // namespace
}  // namespace offerdesk::common::configuration
