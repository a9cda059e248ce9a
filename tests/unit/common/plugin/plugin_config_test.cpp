/*
 * Tests PluginConfigImpl, a key/value configuration store that loads its document through a
 * configuration::Persistor on first use and rewrites the whole document on each successful Set.
 * FakePersistor stands in for the file, counting loads and recording each saved document as
 * indented text, so the tests can check when loading and saving happen. Reads return a value with
 * an optional error, IsNotExist singles out path-not-found errors, and an unusable file raises
 * errors::Failure. The last fixture runs the store through NewPluginConfig on real files under a
 * temporary directory.
 */
#include "common/plugin/plugin_config.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json/json_writer.h"
#include "common/jsonpath/jsonpath.h"
#include "common/orrivan/errors/failure.h"
#include "support/temp_dir.h"

namespace offerdesk::common::plugin {
namespace {

using errors::Error;
using errors::Kind;
using nlohmann::json;

// A file in memory: what Load finds, whether Save fails, and every document saved (as the
// bytes the disk persistor would write).
class FakePersistor final : public configuration::Persistor {
 public:
  // load_error is checked before file, so an arranged error wins even when a document is present.
  // An absent file gives a kNotExist failure.
  errors::Expected<json> Load() override {
    ++loads;
    if (load_error) return errors::Fail(*load_error);
    if (!file) return errors::Fail(Kind::kNotExist, "open config.json: no such file or directory");
    return *file;
  }
  errors::Expected<void> Save(const json& source) override {
    // A failing save returns before anything is recorded, so saved and file only ever reflect
    // successful saves.
    if (save_error) return errors::Fail(*save_error);
    // The recorded text is what the disk persistor would write for this document.
    saved.push_back(common::json::MarshalIndent(source).value());
    file = source;
    return {};
  }
  // The store must use the plain json overload, whose objects keep their keys sorted; reaching
  // this overload fails the test.
  errors::Expected<void> Save(const nlohmann::ordered_json&) override {
    ADD_FAILURE() << "the plug-in configuration is a key/value document, saved sorted";
    return {};
  }

  std::optional<json> file;  // nothing: the file does not exist
  std::optional<Error> load_error;
  std::optional<Error> save_error;
  int loads = 0;
  std::vector<std::string> saved;
};

class PluginConfigTest : public ::testing::Test {
 protected:
  // The store is made on first use, so a test can arrange File() beforehand; the persistor is
  // moved into it at that point.
  PluginConfigImpl& Store() {
    if (!store_) store_ = std::make_unique<PluginConfigImpl>(std::move(owned_));
    return *store_;
  }
  // Still valid after the move, because persistor_ points at the object the store now owns.
  FakePersistor& File() { return *persistor_; }

 private:
  std::unique_ptr<FakePersistor> owned_ = std::make_unique<FakePersistor>();
  // Declared after owned_, so it is initialised from that pointer before any move.
  FakePersistor* persistor_ = owned_.get();  // the store owns it once made
  std::unique_ptr<PluginConfigImpl> store_;
};

// A missing file makes GetString return "" with a path-not-found error, and "{}" is saved.
// IsNotExist refers to the missing key, not the missing file.
TEST_F(PluginConfigTest, FirstUseOfAMissingFileCreatesAnEmptyDocument) {
  const auto endpoint = Store().GetString("ConsoleApiEndpoint");
  EXPECT_EQ(endpoint.value, "");
  ASSERT_TRUE(endpoint.error.has_value());
  EXPECT_TRUE(Store().IsNotExist(*endpoint.error));
  EXPECT_EQ(File().saved, std::vector<std::string>{"{}"});

  // Loaded once: later reads neither load nor save again.
  EXPECT_EQ(Store().Get("").value, json::object());
  // One load and one save across both reads.
  EXPECT_EQ(File().loads, 1);
  EXPECT_EQ(File().saved.size(), 1u);
}

TEST_F(PluginConfigTest, SetLoadsFirstAndKeepsWhatTheFileHeld) {
  File().file = json::parse(R"({"keep": [1, 2.5, "x"]})");
  ASSERT_TRUE(Store().Set("ConsoleApiEndpoint", "https://console.example.test").has_value());
  EXPECT_EQ(File().loads, 1);
  // Keys come out in byte order, so "ConsoleApiEndpoint" (upper-case C) precedes "keep". The
  // untouched array keeps its values, indented two spaces per level.
  EXPECT_EQ(File().saved,
            std::vector<std::string>{"{\n"
                                     "  \"ConsoleApiEndpoint\": \"https://console.example.test\",\n"
                                     "  \"keep\": [\n"
                                     "    1,\n"
                                     "    2.5,\n"
                                     "    \"x\"\n"
                                     "  ]\n"
                                     "}"});
}

// A JSON null is taken as an empty object, but unlike a missing file nothing is saved until the
// first Set.
TEST_F(PluginConfigTest, NullFileLeavesAnEmptyDocumentWithoutSaving) {
  File().file = json(nullptr);
  EXPECT_EQ(Store().Get("").value, json::object());
  EXPECT_TRUE(File().saved.empty());
  ASSERT_TRUE(Store().Set("a", 1).has_value());
  EXPECT_EQ(File().saved, std::vector<std::string>{"{\n  \"a\": 1\n}"});
}

TEST(PluginConfigLoadTest, UnusableFileEndsTheRunWithTheReadersMessage) {
  struct Case {
    std::string name;
    std::function<void(FakePersistor&)> arrange;
    std::string message;
  };
  // A failed read, a non-object document, and a missing file that cannot be saved all throw
  // errors::Failure. Its text is the underlying message, except for non-object documents, which
  // get their own text naming the found type.
  const Case cases[] = {
      {"unreadable",
       [](FakePersistor& f) {
         f.load_error = Error(Kind::kPermission, "open config.json: permission denied");
       },
       "open config.json: permission denied"},
      {"invalid JSON",
       [](FakePersistor& f) { f.load_error = Error("parse error at line 1, column 2: syntax error"); },
       "parse error at line 1, column 2: syntax error"},
      {"array", [](FakePersistor& f) { f.file = json::array({1}); },
       "invalid plug-in configuration: expected a JSON object, found array"},
      {"string", [](FakePersistor& f) { f.file = json("x"); },
       "invalid plug-in configuration: expected a JSON object, found string"},
      {"number", [](FakePersistor& f) { f.file = json(3); },
       "invalid plug-in configuration: expected a JSON object, found number"},
      {"missing file that cannot be created",
       [](FakePersistor& f) { f.save_error = Error(Kind::kPermission, "mkdir plugins: permission denied"); },
       "mkdir plugins: permission denied"},
  };
  for (const auto& c : cases) {
    // A read and a Set both trigger the first load, so each case is run both ways.
    for (const bool via_set : {false, true}) {
      auto owned = std::make_unique<FakePersistor>();
      FakePersistor* persistor = owned.get();
      c.arrange(*persistor);
      PluginConfigImpl store(std::move(owned));
      try {
        if (via_set) {
          (void)store.Set("a", 1);
        } else {
          (void)store.GetString("a");
        }
        // Reached only if neither call threw.
        ADD_FAILURE() << c.name << ": no failure raised";
      } catch (const errors::Failure& failure) {
        EXPECT_EQ(failure.Text(), c.message) << c.name;
      }
      // No save may follow a failed load.
      EXPECT_TRUE(persistor->saved.empty()) << c.name;
    }
  }
}

// Which read a table row makes; results are turned into JSON to share one table.
enum class Read {
  kGet,
  kGetWithDefault,
  kBool,
  kBoolDefault,
  kFloat,
  kFloatDefault,
  kInt,
  kIntDefault,
  kString,
  kStringDefault
};

struct ReadCase {
  Read read;
  std::string path;
  json want;
  std::optional<Kind> error;  // nothing: no error
  // Rows that use a typed ...WithDefault read must set this to a value of that type, since
  // get<T>() on the null default would throw.
  json default_value = nullptr;
};

ConfigResult<json> ReadWith(PluginConfigImpl& store, const ReadCase& c) {
  // Wraps a typed result as ConfigResult<json>, keeping its error.
  auto to_json = [](auto result) { return ConfigResult<json>{json(result.value), result.error}; };
  switch (c.read) {
    case Read::kGet:
      return store.Get(c.path);
    case Read::kGetWithDefault:
      return store.GetWithDefault(c.path, c.default_value);
    case Read::kBool:
      return to_json(store.GetBool(c.path));
    case Read::kBoolDefault:
      return to_json(store.GetBoolWithDefault(c.path, c.default_value.get<bool>()));
    case Read::kFloat:
      return to_json(store.GetFloat(c.path));
    case Read::kFloatDefault:
      return to_json(store.GetFloatWithDefault(c.path, c.default_value.get<double>()));
    case Read::kInt:
      return to_json(store.GetInt(c.path));
    case Read::kIntDefault:
      return to_json(store.GetIntWithDefault(c.path, c.default_value.get<std::int64_t>()));
    case Read::kString:
      return to_json(store.GetString(c.path));
    case Read::kStringDefault:
      return to_json(store.GetStringWithDefault(c.path, c.default_value.get<std::string>()));
  }
  // Reached only for a Read value outside the listed ones.
  return {};
}

TEST_F(PluginConfigTest, TypedReadsAcceptOnlyTheirOwnKind) {
  File().file = json::parse(R"({
    "ConsoleApiEndpoint": "https://console.example.test", "empty": "", "text": "true",
    "flag": true, "count": 30, "whole": 30.0, "ratio": 2.5, "nothing": null,
    "min": -9223372036854775808, "max": 9223372036854775807, "huge": 18446744073709551615,
    "big": 1e19, "items": [{"name": "a"}, {"name": "b"}]
  })");
  // "items.name" fans out over the array. "whole" (30.0) reads as an integer, while huge and big
  // lie above INT64_MAX, so GetInt refuses them even though GetFloat reads huge. A failed read
  // with a default returns the default along with the error; without a default it returns the
  // type's zero value.
  const ReadCase cases[] = {
      {Read::kGet, "items.name", json::array({"a", "b"}), std::nullopt},
      {Read::kGet, "nothing", nullptr, std::nullopt},
      {Read::kGet, "missing", nullptr, Kind::kPathNotFound},
      {Read::kGetWithDefault, "missing", "fallback", Kind::kPathNotFound, "fallback"},
      {Read::kGetWithDefault, "count.x", "fallback", Kind::kPathTypeNotMatched, "fallback"},
      {Read::kGetWithDefault, "count", 30, std::nullopt, "fallback"},
      {Read::kString, "ConsoleApiEndpoint", "https://console.example.test", std::nullopt},
      {Read::kString, "empty", "", std::nullopt},
      {Read::kString, "count", "", Kind::kUnexpectedType},
      {Read::kString, "nothing", "", Kind::kUnexpectedType},
      {Read::kString, "items[9]", "", Kind::kPathNotFound},
      {Read::kStringDefault, "flag", "d", Kind::kUnexpectedType, "d"},
      {Read::kStringDefault, "missing", "d", Kind::kPathNotFound, "d"},
      {Read::kBool, "flag", true, std::nullopt},
      {Read::kBool, "text", false, Kind::kUnexpectedType},
      {Read::kBoolDefault, "count", true, Kind::kUnexpectedType, true},
      {Read::kBoolDefault, "items.1a", true, Kind::kInvalidPath, true},
      {Read::kFloat, "count", 30.0, std::nullopt},
      {Read::kFloat, "ratio", 2.5, std::nullopt},
      {Read::kFloat, "huge", 18446744073709551615.0, std::nullopt},
      {Read::kFloat, "ConsoleApiEndpoint", 0.0, Kind::kUnexpectedType},
      {Read::kFloatDefault, "missing", 1.5, Kind::kPathNotFound, 1.5},
      {Read::kInt, "count", 30, std::nullopt},
      {Read::kInt, "whole", 30, std::nullopt},
      {Read::kInt, "min", INT64_MIN, std::nullopt},
      {Read::kInt, "max", INT64_MAX, std::nullopt},
      // Neither truncated nor wrapped around.
      {Read::kInt, "ratio", 0, Kind::kUnexpectedType},
      {Read::kInt, "huge", 0, Kind::kUnexpectedType},
      {Read::kInt, "big", 0, Kind::kUnexpectedType},
      {Read::kIntDefault, "ratio", 7, Kind::kUnexpectedType, 7},
      {Read::kIntDefault, "text", 7, Kind::kUnexpectedType, 7},
      {Read::kIntDefault, "count", 30, std::nullopt, 7},
      {Read::kIntDefault, "missing", 7, Kind::kPathNotFound, 7},
  };
  for (const auto& c : cases) {
    const auto result = ReadWith(Store(), c);
    // The label shows the Read by its position in the enum, kGet being 0.
    const std::string label = "path: " + c.path + " read #" + std::to_string(static_cast<int>(c.read));
    EXPECT_EQ(result.value, c.want) << label;
    if (!c.error) {
      EXPECT_TRUE(result.ok()) << label << " error: " << result.error->Message();
      continue;
    }
    ASSERT_TRUE(result.error.has_value()) << label;
    EXPECT_TRUE(result.error->Is(*c.error)) << label << " error: " << result.error->Message();
    // IsNotExist must be true exactly for path-not-found errors.
    EXPECT_EQ(Store().IsNotExist(*result.error), *c.error == Kind::kPathNotFound) << label;
  }
}

TEST_F(PluginConfigTest, ErrorTextsNameThePathAndTheCause) {
  File().file = json::parse(R"({"count": 30})");
  struct Case {
    std::optional<Error> error;
    std::string message;
    bool not_exist;
  };
  // Get errors wrap their cause as "Failed to get the value of '<path>' - <cause>". GetString's
  // type error is not wrapped. Set errors use the same form with "set".
  const Case cases[] = {
      {Store().Get("ConsoleApiEndpoint").error,
       "Failed to get the value of 'ConsoleApiEndpoint' - path not found", true},
      {Store().Get("count.x").error, "Failed to get the value of 'count.x' - path type not matched", false},
      {Store().Get("a[1][2]").error, "Failed to get the value of 'a[1][2]' - invalid path", false},
      {Store().GetString("count").error, "unexpected type", false},
      // The set wrapper has two blanks after the dash.
      {Store().Set("", 1).error(), "Failed to set the value of '' -  invalid path", false},
      {Store().Set("x.y", 1).error(), "Failed to set the value of 'x.y' -  path not found", true},
      {Store().Set("count.x", 1).error(), "Failed to set the value of 'count.x' -  path type not matched",
       false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.error.has_value()) << c.message;
    EXPECT_EQ(c.error->Message(), c.message);
    EXPECT_EQ(Store().IsNotExist(*c.error), c.not_exist) << c.message;
  }
  // The wrapped cause is the path module's own error.
  const auto missing = Store().Get("missing").error;
  // The wrapped error is reachable through Cause().
  ASSERT_NE(missing->Cause(), nullptr);
  EXPECT_EQ(missing->Cause()->Message(), jsonpath::PathNotFoundError().Message());

  EXPECT_TRUE(Store().IsNotExist(jsonpath::PathNotFoundError()));
  EXPECT_FALSE(Store().IsNotExist(Error(Kind::kNotExist, "open config.json: no such file or directory")));
  // IsNotExist checks what the error is, not its text.
  EXPECT_FALSE(Store().IsNotExist(Error("path not found")));  // the text alone is not the error
  // Every Set in the table fails, so none of them saves.
  EXPECT_TRUE(File().saved.empty()) << "failed sets must not save";
}

TEST_F(PluginConfigTest, EverySetRewritesTheWholeFileWithSortedKeys) {
  File().file = json::object();
  ASSERT_TRUE(Store().Set("b", 1).has_value());
  ASSERT_TRUE(Store().Set("a", json::object({{"z", 30.0}, {"y", "<&>"}})).has_value());
  ASSERT_TRUE(Store().Set("a.z", 2.5).has_value());
  EXPECT_EQ(File().saved,
            (std::vector<std::string>{
                "{\n  \"b\": 1\n}",
                "{\n  \"a\": {\n    \"y\": \"\\u003c\\u0026\\u003e\",\n    \"z\": 30\n  },\n  \"b\": 1\n}",
                "{\n  \"a\": {\n    \"y\": \"\\u003c\\u0026\\u003e\",\n    \"z\": 2.5\n  },\n  \"b\": 1\n}",
            }));
}

TEST_F(PluginConfigTest, ClearingTheEndpointKeepsAnEmptyMember) {
  ASSERT_TRUE(Store().Set("ConsoleApiEndpoint", "https://console.example.test").has_value());
  ASSERT_TRUE(Store().Set("ConsoleApiEndpoint", "").has_value());
  const auto endpoint = Store().GetString("ConsoleApiEndpoint");
  EXPECT_TRUE(endpoint.ok());
  EXPECT_EQ(endpoint.value, "");
  // The member is written with an empty string, not removed.
  EXPECT_EQ(File().saved.back(), "{\n  \"ConsoleApiEndpoint\": \"\"\n}");
}

TEST_F(PluginConfigTest, FailedSaveKeepsTheValueInMemory) {
  File().file = json::object();
  File().save_error = Error(Kind::kPermission, "open config.json: permission denied");
  const auto result = Store().Set("ConsoleApiEndpoint", "https://console.example.test");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().Message(),
            "Failed to set the value of 'ConsoleApiEndpoint' -  open config.json: permission denied");
  EXPECT_TRUE(result.error().Is(Kind::kPermission));
  EXPECT_FALSE(Store().IsNotExist(result.error()));
  // The new value is kept in memory and read back, while the file below keeps its old content. The
  // error keeps the persistor's kind and is not a not-exist error.
  EXPECT_EQ(Store().GetString("ConsoleApiEndpoint").value, "https://console.example.test");
  EXPECT_EQ(File().file, json::object());
}

TEST_F(PluginConfigTest, FailedSetChangesNothingEvenAfterAPartialFanOut) {
  File().file = json::parse(R"({"list": [{"a": {"v": 1}}, {"b": 2}]})");
  // "list.a.v" fans out over both elements. The second has no "a", so the set fails with path not
  // found, and the first element's v stays 1.
  const auto result = Store().Set("list.a.v", 9);
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(Store().IsNotExist(result.error()));
  EXPECT_EQ(Store().Get("list[0].a.v").value, json(1));

  // A later successful set saves none of the abandoned change.
  ASSERT_TRUE(Store().Set("other", true).has_value());
  // "other" is saved without v = 9 from the failed set.
  EXPECT_EQ(File().file, json::parse(R"({"list": [{"a": {"v": 1}}, {"b": 2}], "other": true})"));
}

TEST_F(PluginConfigTest, SelectAllSetsEveryElement) {
  File().file = json::parse(R"({"items": [{"name": "a"}, {"name": "b"}]})");
  // A plain member step over an array works for Get, but Set rejects it as a type mismatch; [*]
  // sets each element's name instead.
  EXPECT_TRUE(Store().Set("items.name", "n").error().Is(Kind::kPathTypeNotMatched));
  ASSERT_TRUE(Store().Set("items[*].name", "n").has_value());
  EXPECT_EQ(Store().Get("items.name").value, json::array({"n", "n"}));
  // The failed set saved nothing, so only one save is recorded.
  EXPECT_EQ(File().saved.size(), 1u);
}

// The store on real files, through the disk persistor.
class PluginConfigFileTest : public ::testing::Test {
 protected:
  // Declared before dir_ and file_ because they are initialised from it, in declaration order.
  testing::TempDir home_;
  std::filesystem::path dir_ = home_ / "plugins" / "offerdesk";
  std::filesystem::path file_ = dir_ / "config.json";
};

TEST_F(PluginConfigFileTest, FreshDirectoryGetsAnEmptyFile) {
  // NewPluginConfig builds a store on the disk persistor for this path.
  auto store = NewPluginConfig(file_.string());
  const auto endpoint = store->GetString("ConsoleApiEndpoint");
  EXPECT_EQ(endpoint.value, "");
  ASSERT_TRUE(endpoint.error.has_value());
  EXPECT_TRUE(store->IsNotExist(*endpoint.error));
  // The first use writes "{}" to the file.
  EXPECT_EQ(testing::ReadFile(file_), "{}");
}

TEST_F(PluginConfigFileTest, ValuesSurviveANewStore) {
  ASSERT_TRUE(
      NewPluginConfig(file_.string())->Set("ConsoleApiEndpoint", "https://console.example.test").has_value());
  // The bytes on disk match what FakePersistor records for the same document.
  EXPECT_EQ(testing::ReadFile(file_), "{\n  \"ConsoleApiEndpoint\": \"https://console.example.test\"\n}");

  auto reread = NewPluginConfig(file_.string());
  EXPECT_EQ(reread->GetString("ConsoleApiEndpoint").value, "https://console.example.test");
  ASSERT_TRUE(reread->Set("ConsoleApiEndpoint", "").has_value());
  EXPECT_EQ(testing::ReadFile(file_), "{\n  \"ConsoleApiEndpoint\": \"\"\n}");
}

TEST_F(PluginConfigFileTest, MalformedFileEndsTheRunAndIsLeftAlone) {
  // Truncated JSON, an array and a string: each fails on the first load.
  for (const std::string contents : {"{\"ConsoleApiEndpoint\": ", "[]", "\"text\""}) {
    testing::WriteFile(file_, contents);
    auto store = NewPluginConfig(file_.string());
    EXPECT_THROW((void)store->GetString("ConsoleApiEndpoint"), errors::Failure) << contents;
    // The store leaves a malformed file unchanged.
    EXPECT_EQ(testing::ReadFile(file_), contents);
  }
}

}  // namespace
}  // namespace offerdesk::common::plugin
