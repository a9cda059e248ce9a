/*
 * Tests for turning a command argument into a broker document and for checking that document.
 * marshalJsonInCommand takes the argument either as inline JSON text or as a file name, and it
 * returns the parsed object or reports a single failure through the UI. The check functions then
 * test required fields and the visibility list. Each case runs against a fresh RecordingUI, and
 * FailureOf captures the one failure message, which is compared exactly with the expected text.
 * The file cases write into a per-test TempDir and reuse one file name, overwriting it from case
 * to case.
 */
#include "plugin/commands/json_input.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "support/without_root.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::plugin::commands {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using offerdesk::testing::FailureOf;
using offerdesk::testing::RecordingUI;
using offerdesk::testing::RunWithoutRoot;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

// What loading an argument came to: the document, or the one failure message.
struct Loaded {
  // Set only when loading succeeded; a failure leaves it empty, so at most one of the two members
  // holds a value.
  std::optional<json> payload;
  std::optional<std::string> failure;
};

// Each call gets its own RecordingUI, so no message from an earlier load can show up in a later
// result.
Loaded Load(const std::string& argument) {
  RecordingUI ui;
  Loaded loaded;
  loaded.failure = FailureOf(ui, [&] { loaded.payload = marshalJsonInCommand(argument, ui); });
  // A failure may be raised after the assignment has run, so the payload is dropped to keep the
  // result one or the other.
  if (loaded.failure) loaded.payload.reset();
  return loaded;
}

// Runs a check against a fresh UI and returns its failure message, or nullopt when the check
// passes.
std::optional<std::string> FailureOfCheck(const std::function<void(RecordingUI&)>& check) {
  RecordingUI ui;
  return FailureOf(ui, [&] { check(ui); });
}

// An argument counts as JSON text only when its first "{" is followed by a double quote with only
// blanks or tabs in between. A newline there, a single quote, a lone brace or a leading "[" all
// make it a file name. Duplicate keys keep the last value, as in {"a":1,"a":2} giving a of 2.
TEST(MarshalJsonInCommandTest, TellsJsonTextFromAFileName) {
  struct Case {
    std::string argument;
    std::optional<json> payload;  // none: the failure below
    std::string failure;
  };
  // Text failures quote the argument exactly as typed, surrounding spaces included. File names are
  // not trimmed either: ' no-such-file.json ' keeps both spaces.
  const std::vector<Case> cases = {
      {R"({"name":"a"})", json{{"name", "a"}}, ""},
      // Blanks and tabs between the brace and the quote, and around the object.
      {" \t{ \t \"name\" : \"my  broker\" }  ", json{{"name", "my  broker"}}, ""},
      {"\n{\"name\":\"a\"}\r\n", json{{"name", "a"}}, ""},
      {R"({"a":1,"a":2})", json{{"a", 2}}, ""},
      {R"({"nested":{"list":[1,"two",null,true]}})",
       json::parse(R"({"nested":{"list":[1,"two",null,true]}})"), ""},
      // Cut short, or more than one value: quoted as typed.
      {R"({"name":"a")", std::nullopt, R"('{"name":"a"' is not a valid JSON.)"},
      {R"({"name":"a"} {"b":1})", std::nullopt, R"('{"name":"a"} {"b":1}' is not a valid JSON.)"},
      {R"(  {"name":"a",})", std::nullopt, R"('  {"name":"a",}' is not a valid JSON.)"},
      // A no-break space is trimmed when telling text from a file, but is no JSON white space.
      {"\u00a0{\"name\":\"a\"}", std::nullopt, "'\u00a0{\"name\":\"a\"}' is not a valid JSON."},
      // Not "{" directly followed by a double quote: a file name, taken as typed.
      {"{'name':'a'}", std::nullopt, "File '{'name':'a'}' does not exist."},
      {"{", std::nullopt, "File '{' does not exist."},
      {R"([{"name":"a"}])", std::nullopt, R"(File '[{"name":"a"}]' does not exist.)"},
      // Controls in a name are shown, never acted on.
      {"{\n\"name\":\"a\"}", std::nullopt, "File '{\\n\"name\":\"a\"}' does not exist."},
      {"", std::nullopt, "File '' does not exist."},
      {" no-such-file.json ", std::nullopt, "File ' no-such-file.json ' does not exist."},
  };
  // A case with a payload must load without any failure; a case without one must fail with exactly
  // that message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const Loaded loaded = Load(c.argument);
    if (c.payload) {
      EXPECT_EQ(loaded.failure, std::nullopt);
      EXPECT_EQ(loaded.payload, c.payload);
    } else {
      EXPECT_EQ(loaded.failure, c.failure);
    }
  }
}

TEST(MarshalJsonInCommandTest, MasksPasswordsInTheQuotedArgument) {
  struct Case {
    std::string argument;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {R"({"name":"a","auth_password":"s3cret")",
       R"('{"name":"a","auth_password":"[PRIVATE DATA HIDDEN]"' is not a valid JSON.)"},
      {R"({"name":"a", "auth_password" : "s3c\"ret", "x":1)",
       R"('{"name":"a", "auth_password" : "[PRIVATE DATA HIDDEN]", "x":1' is not a valid JSON.)"},
      // Cut short inside the password: masked to the end.
      {R"({"auth_password":"s3cr)", R"('{"auth_password":"[PRIVATE DATA HIDDEN]' is not a valid JSON.)"},
      {R"({"auth_password": s3cret, "name":"a"})",
       R"('{"auth_password": [PRIVATE DATA HIDDEN], "name":"a"}' is not a valid JSON.)"},
      {R"({"Password":"s3cret",})", R"('{"Password":"[PRIVATE DATA HIDDEN]",}' is not a valid JSON.)"},
      // Taken for a file name, still masked.
      {"{'auth_password':'s3cret'}", "File '{'auth_password':'[PRIVATE DATA HIDDEN]'}' does not exist."},
      // Not a password member: as typed.
      {R"({"name":"password","auth_password_hint":"x")",
       R"('{"name":"password","auth_password_hint":"x"' is not a valid JSON.)"},
      // A bare key, '=' for ':', an escaped key.
      {R"({"name": "b", auth_password: "S3CRET1"})",
       R"('{"name": "b", auth_password: "[PRIVATE DATA HIDDEN]"}' is not a valid JSON.)"},
      {R"({"name": "b", "auth_password" = "S3CRET2"})",
       R"('{"name": "b", "auth_password" = "[PRIVATE DATA HIDDEN]"}' is not a valid JSON.)"},
      {R"({"auth_\u0070assword": "S3CRET3", })",
       R"('{"auth_\u0070assword": "[PRIVATE DATA HIDDEN]", }' is not a valid JSON.)"},
      // A malformed escape in a key is not given the benefit of the doubt.
      {R"({"auth_\u00zzassword": "S3CRET4"})",
       R"('{"auth_\u00zzassword": "[PRIVATE DATA HIDDEN]"}' is not a valid JSON.)"},
      // An array or object value goes whole, to its matching bracket or the end.
      {R"({"auth_password": ["a","S3CRET5"], "name": "b",})",
       R"('{"auth_password": [PRIVATE DATA HIDDEN], "name": "b",}' is not a valid JSON.)"},
      {R"({"auth_password": {"v": "S3,C]RET6"}, "name": "b",})",
       R"('{"auth_password": [PRIVATE DATA HIDDEN], "name": "b",}' is not a valid JSON.)"},
      {R"({"auth_password": ["a", "S3CRET7)",
       R"('{"auth_password": [PRIVATE DATA HIDDEN]' is not a valid JSON.)"},
      // A bare value up to a comma, brace or line end outside brackets.
      {R"({"auth_password": x[1, S3CRET8] , "name": "b"})",
       R"('{"auth_password": [PRIVATE DATA HIDDEN] , "name": "b"}' is not a valid JSON.)"},
      {"{\"auth_password\": S3CRET9\n\"name\": \"b\"}",
       "'{\"auth_password\": [PRIVATE DATA HIDDEN]\n\"name\": \"b\"}' is not a valid JSON."},
  };
  // Only the message is compared, because none of these arguments loads.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(Load(c.argument).failure, c.failure);
  }
}

// File writes the contents under the test's temporary directory and returns the full path. A
// second call with the same name replaces the earlier contents.
class MarshalJsonFileTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& contents) {
    WriteFile(dir_ / name, contents);
    return (dir_ / name).string();
  }
  TempDir dir_;
};

// Only an object, or a top-level null (which becomes an empty object), is accepted from a file.
// Arrays, scalars, empty or blank files, truncated or trailing text, a zero byte and single quotes
// all fail. The message names the file's path and never quotes its contents. A leading UTF-8
// byte-order mark is skipped.
TEST_F(MarshalJsonFileTest, ReadsTheDocumentOrNamesTheFile) {
  struct Case {
    std::string contents;
    std::optional<json> payload;  // none: "not a valid JSON file"
  };
  const std::vector<Case> cases = {
      {R"({"name":"a","visibilities":[{"organization_name":"o"}]})",
       json::parse(R"({"name":"a","visibilities":[{"organization_name":"o"}]})")},
      {"\n  {\"name\": \"a\"}\n\n", json{{"name", "a"}}},
      {R"({"a":1,"a":2})", json{{"a", 2}}},
      {"null", json::object()},
      {" null\n", json::object()},
      {"{}", json::object()},
      {"[]", std::nullopt},
      {R"([{"name":"a"}])", std::nullopt},
      {R"("text")", std::nullopt},
      {"42", std::nullopt},
      {"", std::nullopt},
      {"  \n", std::nullopt},
      {R"({"name":"a")", std::nullopt},
      {R"({"name":"a"} x)", std::nullopt},
      {std::string("{\"name\":\"a\0\"}", 13), std::nullopt},
      {"{'name':'a'}", std::nullopt},
      // A UTF-8 byte-order mark is no problem.
      {"\xEF\xBB\xBF{\"name\":\"a\"}", json{{"name", "a"}}},
  };
  // The same broker.json is rewritten for every case, so each load sees only the current contents.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    const std::string path = File("broker.json", c.contents);
    const Loaded loaded = Load(path);
    if (c.payload) {
      EXPECT_EQ(loaded.failure, std::nullopt);
      EXPECT_EQ(loaded.payload, c.payload);
    } else {
      EXPECT_EQ(loaded.failure, "'" + path + "' is not a valid JSON file.");
    }
  }
}

// A document that is no UTF-8 is refused saying what it looks like: an editor saves UTF-16 or an
// 8-bit code page without telling.
TEST_F(MarshalJsonFileTest, NamesTheEncodingOfADocumentThatIsNotUTF8) {
  // A 15-byte document whose one byte above 0x7F makes it invalid UTF-8.
  const std::string document = "{\"name\":\"caf\xE9\"}";
  // Pairs every byte with a zero byte: after it for little-endian, before it for big-endian. For
  // example '{' becomes "{\0" or "\0{", and the 15-byte document becomes 30 bytes.
  const auto utf16 = [&](bool little_endian) {
    std::string out;
    for (const char c : document) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  struct Case {
    const char* name;
    std::string contents;
    std::string message;  // after the quoted file name
  };
  // Both messages are appended directly after the quoted path.
  const std::string utf16_message = " is UTF-16 text; save it as UTF-8.";
  const std::string eight_bit_message =
      " is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. Save it as UTF-8.";
  // The encoding is diagnosed before the shape of the document. Even an array holding a Latin-1
  // byte gets the 8-bit message rather than "not a valid JSON file". A UTF-8 byte-order mark does
  // not excuse a later invalid byte.
  const Case cases[] = {
      {"UTF-16LE with its byte-order mark", "\xFF\xFE" + utf16(true), utf16_message},
      {"UTF-16BE with its byte-order mark", "\xFE\xFF" + utf16(false), utf16_message},
      {"UTF-16LE without one", utf16(true), utf16_message},
      {"UTF-16BE without one", utf16(false), utf16_message},
      {"Latin-1", document, eight_bit_message},
      {"Latin-1 in a document that is no object", "[\"caf\xE9\"]", eight_bit_message},
      {"a byte that is no UTF-8 after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + document, eight_bit_message},
      // Zero bytes that are not UTF-16's: no valid JSON, and no more said.
      {"a zero byte inside", std::string("{\"name\":\"a\0\"}", 13), " is not a valid JSON file."},
  };
  // The file is rewritten for each case, so a diagnosis cannot come from a previous case's
  // contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("broker.json", c.contents);
    EXPECT_EQ(Load(path).failure, "'" + path + "'" + c.message);
  }
  // Beyond the size limit nothing is guessed: the bytes read are only the start.
  const std::string huge = File("huge.json", "\xFF\xFE" + std::string(kMaxJsonDocumentBytes, ' '));
  // The file is kMaxJsonDocumentBytes + 2 bytes, two more than the limit. Although it opens with a
  // UTF-16 byte-order mark, it gets only the generic message.
  EXPECT_EQ(Load(huge).failure, "'" + huge + "' is not a valid JSON file.");
}

// Inline text shows a non-UTF-8 byte as a lowercase \x escape, and its advice says "Give" where
// the file message says "Save".
TEST(MarshalJsonInCommandTest, TextThatIsNotUTF8IsShownWithItsBytesVisible) {
  // A terminal set to Latin-1 passes "\xE9" for an e with an accent; the password stays masked.
  EXPECT_EQ(Load("{\"name\": \"caf\xE9\", \"auth_password\": \"s3cr\xE9t\"}").failure,
            R"('{"name": "caf\xe9", "auth_password": "[PRIVATE DATA HIDDEN]"}' is not UTF-8 text; it looks )"
            R"(like Latin-1 or another 8-bit code page. Give the document in UTF-8.)");
  // Valid UTF-8 that is no valid JSON: the message it always had.
  EXPECT_EQ(Load("{\"name\": \"caf\xC3\xA9\"").failure, "'{\"name\": \"caf\xC3\xA9\"' is not a valid JSON.");
}

// The path keeps its leading space, so a file name is used verbatim and never trimmed.
TEST_F(MarshalJsonFileTest, FileNameIsTakenAsTypedAndShownInTheEntityColour) {
  const std::string path = File(" spaced name.json", R"({"name":"a"})");
  EXPECT_EQ(Load(path).payload, json::parse(R"({"name":"a"})"));

  std::optional<std::string> failure;
  {
    // Colours are on only inside this block, so the escape sequences wrap the path only in this
    // message.
    offerdesk::testing::ScopedColors colors(true);
    failure = Load((dir_ / "missing.json").string()).failure;
  }
  EXPECT_EQ(failure, "File '\x1b[1;36m" + (dir_ / "missing.json").string() + "\x1b[0m' does not exist.");
}

// A missing file, and a path that runs through a regular file, both report "does not exist". A
// directory, or a file that exists but cannot be opened, reports "Could not open".
TEST_F(MarshalJsonFileTest, MissingDirectoryAndUnreadableFiles) {
  const std::string missing = (dir_ / "missing.json").string();
  EXPECT_EQ(Load(missing).failure, "File '" + missing + "' does not exist.");
  const std::string below_a_file = File("plain", "{}") + "/broker.json";
  EXPECT_EQ(Load(below_a_file).failure, "File '" + below_a_file + "' does not exist.");

  EXPECT_EQ(Load(dir_.str()).failure,
            "Could not open '" + dir_.str() + "'. Check your permission and try again.");

  const std::string locked = File("locked.json", R"({"name":"a"})");
  // Clearing every permission bit keeps a non-root process from opening the file; root ignores
  // mode bits, so the check runs without it.
  fs::permissions(locked, fs::perms::none);
  RunWithoutRoot({dir_.path()}, [&] {
    EXPECT_EQ(Load(locked).failure, "Could not open '" + locked + "'. Check your permission and try again.");
  });
}

// The limit includes its own size. "{}" plus N spaces is N + 2 bytes and is refused, even though
// it is valid JSON.
TEST_F(MarshalJsonFileTest, RefusesAFileBeyondTheLimitWithoutReadingItWhole) {
  // Valid JSON, but far beyond any broker document.
  const std::string path = File("huge.json", "{}" + std::string(kMaxJsonDocumentBytes, ' '));
  EXPECT_EQ(Load(path).failure, "'" + path + "' is not a valid JSON file.");
  // "{}" plus N - 2 spaces is exactly kMaxJsonDocumentBytes bytes and loads.
  const std::string at_limit = File("at-limit.json", "{}" + std::string(kMaxJsonDocumentBytes - 2, ' '));
  EXPECT_EQ(Load(at_limit).payload, json::object());
}

// A null member counts as missing, and keys match case-sensitively, so "Name" does not count.
// Presence is checked before type, and any non-string value fails. allow_empty lifts only the
// empty-string rule. A string of spaces counts as non-empty here.
TEST(CheckRequiredFieldTest, PresentStringAndNonEmptyUnlessAllowed) {
  struct Case {
    json payload;
    bool allow_empty;
    std::optional<std::string> failure;
  };
  const std::string specified = "\"name\" must be specified in JSON.";
  const std::string string = "\"name\" must be a string in JSON.";
  const std::string empty = "\"name\" could not be empty in JSON.";
  const std::vector<Case> cases = {
      {json{{"name", "a"}}, false, std::nullopt},
      {json{{"name", "   "}}, false, std::nullopt},
      {json{{"name", ""}}, false, empty},
      {json{{"name", ""}}, true, std::nullopt},
      {json::object(), false, specified},
      {json::object(), true, specified},
      {json{{"name", nullptr}}, true, specified},
      {json{{"Name", "a"}}, true, specified},
      {json{{"name", 1}}, true, string},
      {json{{"name", 1.5}}, false, string},
      {json{{"name", false}}, false, string},
      {json{{"name", json::array({"a"})}}, false, string},
      {json{{"name", json::object()}}, true, string},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump() + (c.allow_empty ? " empty allowed" : ""));
    EXPECT_EQ(
        FailureOfCheck([&](RecordingUI& ui) { checkRequiredField(c.payload, "name", c.allow_empty, ui); }),
        c.failure);
  }
}

// A visibility naming `organization`.
json Visibility(json organization) { return json{{"organization_name", std::move(organization)}}; }

// Checks, in order: presence (null counts as absent), array type, non-emptiness, then each element
// in list order. An element is checked for null, then for being an object, then its
// organization_name for presence, string type and blankness. Unlike checkRequiredField, blank here
// includes white space, including Unicode spaces such as U+3000 and U+00A0.
TEST(CheckVisibilitiesTest, FirstProblemOfTheListIsReported) {
  struct Case {
    // Null is itself a case to test, so a discarded value is the marker for leaving the member out
    // entirely.
    json visibilities;  // discarded: no "visibilities" member at all
    std::optional<std::string> failure;
  };
  const json org = Visibility("o");
  const std::string blank = "\"organization_name\" could not be empty in service visibility.";
  const std::string specified = "\"organization_name\" must be specified in service visibility.";
  const std::vector<Case> cases = {
      {json::array({org}), std::nullopt},
      {json::array({org, json{{"organization_name", " o "}, {"extra", 1}}}), std::nullopt},
      {json(json::value_t::discarded), "\"visibilities\" must be specified in JSON."},
      {nullptr, "\"visibilities\" must be specified in JSON."},
      {org, "\"visibilities\" must be an array in JSON."},
      {"o", "\"visibilities\" must be an array in JSON."},
      {json::array(), "\"visibilities\" could not be empty array in JSON."},
      {json::array({org, nullptr}), "Service visibility could not be null in JSON."},
      {json::array({"o"}), "\"visibilities\" must be an object array in JSON."},
      {json::array({json::array()}), "\"visibilities\" must be an object array in JSON."},
      {json::array({json::object()}), specified},
      {json::array({Visibility(nullptr)}), specified},
      {json::array({json{{"Organization_Name", "o"}}}), specified},
      {json::array({Visibility(7)}), "\"organization_name\" must be a string in service visibility."},
      {json::array({Visibility("")}), blank},
      {json::array({Visibility("   ")}), blank},
      {json::array({Visibility("\t\u3000\u00a0\n")}), blank},
      // The first problem in list order wins.
      {json::array({Visibility(""), nullptr}), blank},
      {json::array({nullptr, Visibility("")}), "Service visibility could not be null in JSON."},
  };
  for (const auto& c : cases) {
    json brokerPayload = json::object();
    if (!c.visibilities.is_discarded()) brokerPayload["visibilities"] = c.visibilities;
    SCOPED_TRACE(brokerPayload.dump());
    EXPECT_EQ(FailureOfCheck([&](RecordingUI& ui) { checkBrokerVisibilities(brokerPayload, ui); }),
              c.failure);
  }
  // An empty argument to checkVisibilities passes, whereas checkBrokerVisibilities refuses an
  // empty "visibilities" array.
  EXPECT_EQ(FailureOfCheck([](RecordingUI& ui) { checkVisibilities({}, ui); }), std::nullopt);
}

// name, broker_url, auth_username and auth_password are checked in that order, before the
// visibilities. Only name and broker_url must be non-empty; the two auth fields may be empty
// strings. Only the boolean true in ignoreVisibilities makes the list optional, not "true" or 1.
// Even then, a list that is an array is still checked, while a non-array is ignored.
TEST(CheckBrokerDocumentTest, RequiredFieldsThenVisibilities) {
  const json valid = {{"name", "b"},
                      {"broker_url", "https://b.example.com"},
                      {"auth_username", ""},
                      {"auth_password", ""},
                      {"visibilities", json::array({Visibility("o")})}};
  // The valid document with `patch` applied (a null member removes it).
  const auto doc = [&](const json& patch) {
    json d = valid;
    // JSON merge patch semantics apply: a null in the patch deletes that member, and any other
    // value replaces it. Each call starts from a fresh copy of the valid document.
    d.merge_patch(patch);
    return d;
  };
  struct Case {
    json payload;
    std::optional<std::string> failure;
  };
  const std::string emptyArray = "\"visibilities\" could not be empty array in JSON.";
  const std::string specified = "\"visibilities\" must be specified in JSON.";
  const std::vector<Case> cases = {
      {valid, std::nullopt},
      // Required fields, in their order.
      {json::object(), "\"name\" must be specified in JSON."},
      {doc({{"name", ""}}), "\"name\" could not be empty in JSON."},
      {doc({{"name", "   "}}), std::nullopt},
      {doc({{"broker_url", nullptr}}), "\"broker_url\" must be specified in JSON."},
      {doc({{"broker_url", ""}}), "\"broker_url\" could not be empty in JSON."},
      {doc({{"auth_username", nullptr}, {"auth_password", nullptr}}),
       "\"auth_username\" must be specified in JSON."},
      {doc({{"auth_password", nullptr}}), "\"auth_password\" must be specified in JSON."},
      {doc({{"auth_password", 1234}}), "\"auth_password\" must be a string in JSON."},
      // Fields come before visibilities.
      {doc({{"name", 1}, {"visibilities", nullptr}}), "\"name\" must be a string in JSON."},
      // Without ignoreVisibilities true the list is required.
      {doc({{"visibilities", nullptr}}), specified},
      {doc({{"ignoreVisibilities", false}, {"visibilities", nullptr}}), specified},
      {doc({{"ignoreVisibilities", "true"}, {"visibilities", nullptr}}), specified},
      {doc({{"ignoreVisibilities", 1}, {"visibilities", nullptr}}), specified},
      {doc({{"ignoreVisibilities", "true"}, {"visibilities", json::array()}}), emptyArray},
      {doc({{"visibilities", json::object()}}), "\"visibilities\" must be an array in JSON."},
      // With it the list is optional, but a given one is still checked.
      {doc({{"ignoreVisibilities", true}, {"visibilities", nullptr}}), std::nullopt},
      {doc({{"ignoreVisibilities", true}}), std::nullopt},
      {doc({{"ignoreVisibilities", true}, {"visibilities", json::array()}}), emptyArray},
      {doc({{"ignoreVisibilities", true}, {"visibilities", json::array({Visibility(" ")})}}),
       "\"organization_name\" could not be empty in service visibility."},
      {doc({{"ignoreVisibilities", true}, {"visibilities", json::array({nullptr})}}),
       "Service visibility could not be null in JSON."},
      // Not an array: nothing to look at.
      {doc({{"ignoreVisibilities", true}, {"visibilities", "o"}}), std::nullopt},
  };
  // Each case must produce exactly its expected first failure, or none at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    EXPECT_EQ(FailureOfCheck([&](RecordingUI& ui) { checkBrokerDocument(c.payload, ui); }), c.failure);
  }
}

}  // namespace
}  // namespace offerdesk::plugin::commands
