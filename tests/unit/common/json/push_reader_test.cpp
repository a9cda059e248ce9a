#include "common/json/push_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/json/json_reader.h"
#include "support/json_oracle.h"
#include "support/json_test_suite.h"
#include "support/temp_dir.h"

namespace offerdesk::common::json {
namespace {

using Mode = PushReader::Mode;
using testing::EventRecorder;

// What a reading came to: every event, then the error (text and kind) or none.
struct Outcome {
  std::string events;
  std::optional<std::string> error;
  errors::Kind kind = errors::Kind::kGeneric;

  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& outcome) {
  std::string text = outcome.events;
  if (outcome.error)
    text += "error: " + *outcome.error + " (kind " + std::to_string(static_cast<int>(outcome.kind)) + ")";
  else
    text += "ok";
  return text;
}

// Shows a text with its bytes outside printable ASCII escaped, cut short when long.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text.substr(0, 300)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  if (text.size() > 300) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

Outcome Ended(const EventRecorder& recorder, const errors::Expected<void>& result) {
  Outcome outcome{recorder.log(), std::nullopt};
  if (!result) {
    outcome.error = result.error().Message();
    outcome.kind = result.error().GetKind();
  }
  return outcome;
}

Outcome ByLibrary(std::string_view text, Mode mode, std::size_t decline_at = 0, std::size_t throw_at = 0) {
  EventRecorder recorder(decline_at, throw_at);
  const auto result = testing::ReadWithLibrary(text, mode, recorder);
  return Ended(recorder, result);
}

// How a text is cut into the pieces fed: whole, one byte at a time, or pieces of pseudo-random
// sizes (mostly small, some large) drawn from `seed`.
enum class Cutting { kWhole, kBytes, kRandom };

Outcome InPieces(std::string_view text, Mode mode, Cutting cutting, std::uint32_t seed = 1,
                 std::size_t decline_at = 0, std::size_t throw_at = 0) {
  EventRecorder recorder(decline_at, throw_at);
  PushReader reader(recorder, mode);
  std::mt19937 random(seed);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t size = text.size();
    if (cutting == Cutting::kBytes) size = 1;
    if (cutting == Cutting::kRandom) size = random() % 4 == 0 ? random() % 64 : random() % 5;
    const auto piece = text.substr(at, size);
    at += piece.size();
    // Each piece in a buffer of its own, spoilt and freed once fed, as a transport reuses its
    // buffer: the reader may keep no view into it.
    std::vector<char> own(piece.begin(), piece.end());
    const auto fed = reader.Feed(std::string_view(own.data(), own.size()));
    std::fill(own.begin(), own.end(), '\x01');
    if (!fed) {
      // Once failed, it stays failed with the same error.
      const auto again = reader.Feed("]");
      const auto finished = reader.Finish();
      EXPECT_TRUE(!again && again.error().Message() == fed.error().Message());
      EXPECT_TRUE(!finished && finished.error().Message() == fed.error().Message());
      return Ended(recorder, fed);
    }
  }
  return Ended(recorder, reader.Finish());
}

// The push reader, however the text is cut, and the reader's Read and ReadFirst over the whole
// text give what the library gives, in both modes.
::testing::AssertionResult ReadsAsTheLibrary(std::string_view text, std::uint32_t seed = 1) {
  for (const Mode mode : {Mode::kWhole, Mode::kFirstValue}) {
    const Outcome expected = ByLibrary(text, mode);
    const char* mode_name = mode == Mode::kWhole ? "whole" : "first value";
    for (const Cutting cutting : {Cutting::kWhole, Cutting::kBytes, Cutting::kRandom}) {
      const Outcome got = InPieces(text, mode, cutting, seed);
      if (got != expected) {
        return ::testing::AssertionFailure()
               << "text \"" << Shown(text) << "\", " << mode_name << ", cutting " << static_cast<int>(cutting)
               << ":\n--- library:\n"
               << Describe(expected) << "\n--- push reader:\n"
               << Describe(got);
      }
    }
    EventRecorder recorder;
    const Outcome read =
        Ended(recorder, mode == Mode::kWhole ? Read(text, recorder) : ReadFirst(text, recorder));
    if (read != expected) {
      return ::testing::AssertionFailure()
             << "text \"" << Shown(text) << "\", " << mode_name << ", Read/ReadFirst:\n--- library:\n"
             << Describe(expected) << "\n--- reader:\n"
             << Describe(read);
    }
  }
  return ::testing::AssertionSuccess();
}

// Small changes to a text, each a likely way for an answer to break: cut short, a byte changed,
// inserted or deleted. Bytes are drawn mostly from those that mean something to the reader.
std::vector<std::string> Mutations(const std::string& text, std::mt19937& random, std::size_t count) {
  static constexpr char kTellingBytes[] =
      "\0\"\\,:[]{}\n\r\t -+.eE019uxtfn/\x7f\x80\xbf\xc0\xc3\xed\xef\xf0\xf4\xff";
  static constexpr std::string_view kTelling(kTellingBytes, sizeof kTellingBytes - 1);
  std::vector<std::string> out;
  auto byte = [&] {
    return random() % 4 == 0 ? static_cast<char>(random() % 256) : kTelling[random() % kTelling.size()];
  };
  for (std::size_t i = 0; i < count; ++i) {
    std::string changed = text;
    const std::size_t at = text.empty() ? 0 : random() % text.size();
    switch (random() % 4) {
      case 0:
        changed.resize(at);
        break;
      case 1:
        if (!changed.empty()) changed[at] = byte();
        break;
      case 2:
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), byte());
        break;
      default:
        if (!changed.empty()) changed.erase(at, 1);
        break;
    }
    out.push_back(std::move(changed));
  }
  return out;
}

// Every parsing case of the public JSON test suite, as it is, after a byte order mark, and
// changed: small files cut at every byte, every file changed at random.
TEST(PushReaderTest, ReadsTheJsonTestSuiteAsTheLibrary) {
  std::mt19937 random(23);
  int failures = 0;
  for (const auto& file : testing::JsonTestSuiteFiles()) {
    const std::string text = testing::ReadFile(file);
    std::vector<std::string> variants = {text, "\xEF\xBB\xBF" + text};
    if (text.size() > 10000)
      variants.push_back(text.substr(0, text.size() / 2));  // the deep ones
    else
      variants.insert(variants.end(), {text + "\n", " " + text + " x"});
    if (text.size() <= 200) {
      for (std::size_t cut = 0; cut < text.size(); ++cut) variants.push_back(text.substr(0, cut));
    }
    for (auto& mutation : Mutations(text, random, text.size() <= 1000 ? 20 : text.size() <= 10000 ? 3 : 0)) {
      variants.push_back(std::move(mutation));
    }
    for (const auto& variant : variants) {
      const auto result = ReadsAsTheLibrary(variant, static_cast<std::uint32_t>(random()));
      if (!result) {
        ADD_FAILURE() << file.filename().string() << ": " << result.message();
        if (++failures == 10) return;
      }
    }
  }
}

// Valid documents built at random: every kind of value, all number forms (the edges of the
// integer types, overflowing and underflowing floats, exponents with and without sign), escapes
// of every kind (surrogate pairs too), multi-byte UTF-8, white space anywhere, deep nesting up to
// and past the depth limit.
class DocumentMaker {
 public:
  explicit DocumentMaker(std::uint32_t seed) : random_(seed) {}

  std::string Document() {
    std::string text;
    Space(text);
    if (Chance(40)) {
      Deep(text);
    } else {
      Value(text, 0);
    }
    Space(text);
    return text;
  }

 private:
  bool Chance(unsigned one_in) { return random_() % one_in == 0; }

  void Space(std::string& text) {
    static constexpr std::string_view kSpace = " \t\r\n";
    if (!Chance(3)) return;
    if (Chance(3)) {
      text += '\n' + std::string(random_() % 20, ' ');  // a line end and the next line's indentation
      return;
    }
    for (unsigned n = random_() % 4 + 1; n > 0; --n) text += kSpace[random_() % kSpace.size()];
  }

  // Nesting around the depth limit.
  void Deep(std::string& text) {
    const unsigned depth = kMaxDepth - 3 + random_() % 6;
    std::string closing;
    for (unsigned i = 0; i < depth; ++i) {
      if (Chance(2)) {
        text += "[";
        closing += "]";
      } else {
        text += "{\"k\":";
        closing += "}";
      }
    }
    Value(text, 10);
    text.append(closing.rbegin(), closing.rend());
  }

  void Value(std::string& text, int depth) {
    switch (random_() % (depth > 6 ? 4 : 6)) {
      case 0:
        String(text);
        break;
      case 1:
        Number(text);
        break;
      case 2:
        text += std::array<const char*, 3>{"true", "false", "null"}[random_() % 3];
        break;
      case 3:
        Number(text);
        break;
      case 4: {
        text += '[';
        for (unsigned n = random_() % 5, i = 0; i < n; ++i) {
          if (i > 0) text += ',';
          Space(text);
          Value(text, depth + 1);
          Space(text);
        }
        text += ']';
        break;
      }
      default: {
        text += '{';
        for (unsigned n = random_() % 5, i = 0; i < n; ++i) {
          if (i > 0) text += ',';
          Space(text);
          if (Chance(4)) {
            text += "\"a\"";  // duplicate keys
          } else {
            String(text);
          }
          Space(text);
          text += ':';
          Space(text);
          Value(text, depth + 1);
          Space(text);
        }
        text += '}';
        break;
      }
    }
  }

  void Number(std::string& text) {
    static constexpr std::array<const char*, 34> kForms = {
        "0",
        "-0",
        "7",
        "-7",
        "0.5",
        "-0.0",
        "1e5",
        "1E5",
        "1e+5",
        "1e-5",
        "2.5E-3",
        "10",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999999",
        "-99999999999999999999999",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e309",
        "-1e400",
        "4.9e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "1e-400",
        "-1e-400",
        "0.1",
        "123456789.123456789e-5",
        "2.2250738585072011e-308",
        "0e0",
    };
    if (Chance(2)) {
      text += kForms[random_() % kForms.size()];
      return;
    }
    // Random digits in every part.
    if (Chance(3)) text += '-';
    text += std::to_string(random_() % (Chance(2) ? 10u : 4000000000u));
    if (Chance(2)) text += "." + std::to_string(random_());
    if (Chance(3)) {
      text += Chance(2) ? 'e' : 'E';
      if (Chance(2)) text += Chance(2) ? '+' : '-';
      text += std::to_string(random_() % 400);
    }
  }

  void String(std::string& text) {
    static constexpr std::array<const char*, 16> kPieces = {
        "a",
        "plain text",
        "\\\"",
        "\\\\",
        "\\/",
        "\\b\\f\\n\\r\\t",
        "\\u0041",
        "\\u00e9",
        "\\u00E9",
        "\\u20AC",
        "\\ud83d\\ude00",
        "\\uDBFF\\uDFFF",
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xf0\x9f\x98\x80",
        "\xed\x9f\xbf",
    };
    // The edges of each UTF-8 length, and (rarely, as they break the document) bytes just past
    // them: overlong forms, surrogates, beyond U+10FFFF, stray and cut-off bytes.
    static constexpr std::array<const char*, 10> kUtf8Edges = {
        "\xc2\x80",     "\xdf\xbf",         "\xe0\xa0\x80",     "\xef\xbf\xbf",     "\xed\x80\x80",
        "\xee\x80\x80", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf", "\xf1\x80\x80\x80", "\xf3\xbf\xbf\xbf"};
    static constexpr std::array<const char*, 10> kBrokenUtf8 = {
        "\xc1\xbf",         "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80", "\x80",         "\xc3",         "\xe2\x82",         "\xc3\xc3"};
    text += '"';
    for (unsigned n = random_() % 6; n > 0; --n) {
      if (Chance(6)) {
        text += kUtf8Edges[random_() % kUtf8Edges.size()];
      } else if (Chance(40)) {
        text += kBrokenUtf8[random_() % kBrokenUtf8.size()];
      } else if (Chance(8)) {
        // A long run, for the scanner's word-at-a-time path.
        text += std::string(random_() % 40, static_cast<char>('a' + random_() % 26));
      } else {
        text += kPieces[random_() % kPieces.size()];
      }
    }
    text += '"';
  }

  std::mt19937 random_;
};

TEST(PushReaderTest, ReadsGeneratedDocumentsAsTheLibrary) {
  DocumentMaker maker(2026);
  std::mt19937 random(7);
  int failures = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string document = maker.Document();
    std::vector<std::string> variants = {document};
    for (auto& mutation : Mutations(document, random, document.size() > 3000 ? 2 : 8)) {
      variants.push_back(std::move(mutation));
    }
    for (const auto& variant : variants) {
      const auto result = ReadsAsTheLibrary(variant, static_cast<std::uint32_t>(random()));
      if (!result) {
        ADD_FAILURE() << result.message();
        if (++failures == 10) return;
      }
    }
  }
}

// The corners, each with the text the reader gives (so that a change of the library, the measure
// of the other tests, would show here too), and the library giving the same.
TEST(PushReaderTest, TellsWhereAndWhyATextBreaks) {
  struct Case {
    std::string text;
    Mode mode;
    const char* error;  // none: accepted
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"[1,\n 2 3]", Mode::kWhole,
       "parse error at line 2, column 4: syntax error while parsing array - unexpected number literal; "
       "expected ']'"},
      // A number's line end was read with it: column 0 of the number's own line.
      {"[1 2\n]", Mode::kWhole,
       "parse error at line 1, column 0: syntax error while parsing array - unexpected number literal; "
       "expected ']'"},
      {"\"a\nb\"", Mode::kWhole,
       "parse error at line 2, column 0: syntax error while parsing value - invalid string: control "
       "character "
       "U+000A (LF) must be escaped to \\u000A or \\n"},
      {"{\"a\" 1}", Mode::kWhole,
       "parse error at line 1, column 6: syntax error while parsing object separator - unexpected number "
       "literal; "
       "expected ':'"},
      {"{\"a\":1,}", Mode::kFirstValue,
       "parse error at line 1, column 8: syntax error while parsing object key - unexpected '}'; expected "
       "string "
       "literal"},
      {"[\"\\ud800x\"]", Mode::kWhole,
       "parse error at line 1, column 9: syntax error while parsing value - invalid string: surrogate "
       "U+D800..U+DBFF "
       "must be followed by U+DC00..U+DFFF"},
      {"\"\\udc00\"", Mode::kWhole,
       "parse error at line 1, column 7: syntax error while parsing value - invalid string: surrogate "
       "U+DC00..U+DFFF "
       "must follow U+D800..U+DBFF"},
      {"[\"\xed\xa0\x80\"]", Mode::kWhole,
       "parse error at line 1, column 4: syntax error while parsing value - invalid string: ill-formed UTF-8 "
       "byte"},
      {"{\"a\": 1e400}", Mode::kFirstValue, "number overflow parsing '1e400'"},
      {"[-]", Mode::kWhole,
       "parse error at line 1, column 3: syntax error while parsing value - invalid number; expected digit "
       "after '-'"},
      {"1 \"x", Mode::kWhole,
       "parse error at line 1, column 5: syntax error while parsing value - invalid string: missing closing "
       "quote"},
      {"1 2", Mode::kWhole,
       "parse error at line 1, column 3: syntax error while parsing value - unexpected number literal; "
       "expected end "
       "of input"},
      {"1 2", Mode::kFirstValue, nullptr},
      {"{} garbage\x01\xff", Mode::kFirstValue, nullptr},
      {"", Mode::kFirstValue, "empty response body"},
      {" \r\n\t", Mode::kFirstValue, "empty response body"},
      {" \r\n\t", Mode::kWhole,
       "parse error at line 2, column 2: syntax error while parsing value - unexpected end of input; "
       "expected '[', "
       "'{', or a literal"},
      // A byte order mark counts in the columns; a broken one is refused.
      {"\xEF\xBB\xBF[1,]", Mode::kWhole,
       "parse error at line 1, column 7: syntax error while parsing value - unexpected ']'; expected '[', "
       "'{', or a "
       "literal"},
      {"\xEF\xBB"
       "1",
       Mode::kWhole,
       "parse error at line 1, column 3: syntax error while parsing value - invalid BOM; must be 0xEF 0xBB "
       "0xBF if "
       "given"},
      {"\xEF\xBB\xBF", Mode::kFirstValue,
       "parse error at line 1, column 4: syntax error while parsing value - unexpected end of input; "
       "expected '[', "
       "'{', or a literal"},
      // NUL: in a whole text refused wherever it stands, after any error before it; for a first
      // value, where a token should start it ends the text.
      {"[1]\0"s, Mode::kWhole, "parse error: invalid character NUL in JSON text"},
      {"[\"a\0\"]"s, Mode::kWhole, "parse error: invalid character NUL in JSON text"},
      {"[1,]\0"s, Mode::kWhole,
       "parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; expected '[', "
       "'{', or a "
       "literal"},
      {"[1]\0"s, Mode::kFirstValue, nullptr},
      {"[1,\0]"s, Mode::kFirstValue,
       "parse error at line 1, column 4: syntax error while parsing value - unexpected end of input; "
       "expected '[', "
       "'{', or a literal"},
      {"[\"a\0\"]"s, Mode::kFirstValue,
       "parse error at line 1, column 4: syntax error while parsing value - invalid string: control "
       "character U+0000 "
       "(NUL) must be escaped to \\u0000"},
      {std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'), Mode::kWhole, nullptr},
      {std::string(kMaxDepth + 1, '['), Mode::kWhole, "exceeded max depth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.text));
    const Outcome expected = ByLibrary(c.text, c.mode);
    EXPECT_EQ(expected.error, c.error ? std::optional<std::string>(c.error) : std::nullopt);
    for (const Cutting cutting : {Cutting::kWhole, Cutting::kBytes}) {
      EXPECT_EQ(Describe(InPieces(c.text, c.mode, cutting)), Describe(expected));
    }
  }
  EXPECT_EQ(ByLibrary("", Mode::kFirstValue).kind, errors::Kind::kEmptyResponseBody);
  EXPECT_EQ(InPieces("  ", Mode::kFirstValue, Cutting::kBytes).kind, errors::Kind::kEmptyResponseBody);
}

// A handler that declines an event, or throws, ends the reading there ("invalid JSON", or the
// exception's text), as it did the library's.
TEST(PushReaderTest, StopsWhereTheHandlerStops) {
  const std::string text = R"({"a": [1, -2, 2.5, "s", true, null, {}], "b": {"c": []}})";
  for (std::size_t at = 1; at <= 20; ++at) {
    SCOPED_TRACE(at);
    for (const Mode mode : {Mode::kWhole, Mode::kFirstValue}) {
      for (const Cutting cutting : {Cutting::kWhole, Cutting::kBytes, Cutting::kRandom}) {
        EXPECT_EQ(Describe(InPieces(text, mode, cutting, 5, at, 0)), Describe(ByLibrary(text, mode, at, 0)));
        EXPECT_EQ(Describe(InPieces(text, mode, cutting, 5, 0, at)), Describe(ByLibrary(text, mode, 0, at)));
      }
    }
  }
}

// An error is known from the piece that shows it; a value cut short only at the end.
TEST(PushReaderTest, FailsAsSoonAsThePieceShowsTheError) {
  EventRecorder recorder;
  PushReader reader(recorder, Mode::kWhole);
  EXPECT_TRUE(reader.Feed("[1, tr"));
  EXPECT_TRUE(reader.Feed("ue, \"ab"));
  const auto fed = reader.Feed("c\", tx");
  ASSERT_FALSE(fed);
  EXPECT_EQ(fed.error().Message(),
            "parse error at line 1, column 19: syntax error while parsing value - invalid literal");
  EXPECT_EQ(recorder.log(), "[\nunsigned 1\ntrue\nstring \"abc\"\n");

  EventRecorder cut_short;
  PushReader reader2(cut_short, Mode::kFirstValue);
  EXPECT_TRUE(reader2.Feed("{\"a\": [1"));
  const auto finished = reader2.Finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(
      finished.error().Message(),
      "parse error at line 1, column 9: syntax error while parsing array - unexpected end of input; expected "
      "']'");

  // After the first value, nothing more is read, however much comes.
  EventRecorder first;
  PushReader reader3(first, Mode::kFirstValue);
  EXPECT_TRUE(reader3.Feed("{} "));
  EXPECT_TRUE(reader3.Feed(std::string(1 << 20, '\xff')));
  EXPECT_TRUE(reader3.Finish());
  EXPECT_EQ(first.log(), "{\n}\n");
}

}  // namespace
}  // namespace offerdesk::common::json
