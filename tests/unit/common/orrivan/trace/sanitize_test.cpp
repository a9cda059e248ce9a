/*
 * Checks Sanitize, which masks the values of Authorization and X-Auth-Token header lines, of
 * password= form fields, of six quoted JSON keys, and the password part of URLs, each with the
 * fixed text kHidden. Hand-written dumps and a table of cases pin the exact output, including
 * where masking changes line ends and blanks. patternRules then states the same rules as RE2
 * patterns applied in a fixed order. The later tests compare Sanitize, called plainly and with a
 * second argument of 1, against those patterns or against testing::OracleSanitize, on random,
 * mutated and carefully placed texts.
 */
#include "common/orrivan/trace/sanitize.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "support/sanitize_oracle.h"

namespace offerdesk::common::trace {
namespace {

// The mask is 21 bytes long, a length the size checks in HandlesMultiMegabyteBodies rely on.
constexpr char kHidden[] = "[PRIVATE DATA HIDDEN]";

TEST(SanitizeTest, MasksATokenRequestDump) {
  // Only line-initial, exactly cased Authorization and X-Auth-Token headers count as secrets.
  // X-Forwarded-Authorization and the lower-case authorization line stay. In the body only
  // password= is masked, so grant_type=password, refresh_token=r and the user name pass through.
  const std::string dump =
      "POST /oauth/token HTTP/1.1\r\n"
      "Host: iam.example.com\r\n"
      "Accept: application/json\r\n"
      "Authorization: Basic b3JyaXZhbjo=\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "X-Auth-Token: 0123456789abcdef\r\n"
      "X-Forwarded-Authorization: Bearer keep-me\r\n"
      "authorization: bearer lower-case-stays\r\n"
      "\r\n"
      "grant_type=password&password=s3cr%26t+x&username=me%40example.com&refresh_token=r";
  // A masked header line ends in a bare line feed, because the header rule takes every byte up to
  // the line feed, the carriage return included. The form value stops at the next ampersand.
  const std::string want =
      "POST /oauth/token HTTP/1.1\r\n"
      "Host: iam.example.com\r\n"
      "Accept: application/json\r\n"
      "Authorization: [PRIVATE DATA HIDDEN]\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "X-Auth-Token: [PRIVATE DATA HIDDEN]\n"
      "X-Forwarded-Authorization: Bearer keep-me\r\n"
      "authorization: bearer lower-case-stays\r\n"
      "\r\n"
      "grant_type=password&password=[PRIVATE DATA HIDDEN]&username=me%40example.com&refresh_token=r";
  // The whole dump is compared at once, so any rule that fires where it should not shows up as a
  // difference.
  EXPECT_EQ(Sanitize(dump), want);
}

// The JSON body holds masked and unmasked keys side by side, with a quoted value that contains
// escapes.
TEST(SanitizeTest, MasksTokensInAJsonResponseDump) {
  const std::string dump =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: application/json;charset=UTF-8\r\n"
      "\r\n"
      "{\"access_token\":\"eyQaoUjfSbNXDvK3KjS7.e30.sig\",\"token_type\":\"bearer\","
      "\"refresh_token\" : \"r-\\\"quoted\\\"-\\\\\",\"expires_in\":1199,\"scope\":\"cloud_controller.read\","
      "\"jti\":\"abc\"}";
  // The blanks around the colon after "refresh_token" are not kept: a masked JSON member is
  // rewritten as the key, a bare colon and the quoted mask. The escaped quotes and backslash in
  // the old value count as part of it, not as its end.
  const std::string want =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: application/json;charset=UTF-8\r\n"
      "\r\n"
      "{\"access_token\":\"[PRIVATE DATA HIDDEN]\",\"token_type\":\"bearer\","
      "\"refresh_token\":\"[PRIVATE DATA HIDDEN]\",\"expires_in\":1199,\"scope\":\"cloud_controller.read\","
      "\"jti\":\"abc\"}";
  EXPECT_EQ(Sanitize(dump), want);
}

TEST(SanitizeTest, MasksBrokerCredentialsInABrokerRequestDump) {
  const std::string dump =
      "PUT /orv/provisioning/catalog/v2/serviceBrokers/b1 HTTP/1.1\r\n"
      "Host: catalog.example.com\r\n"
      "Authorization: bearer eyJ0eXAiOiJKV1QifQ\r\n"
      "Content-Type: application/json\r\n"
      "\r\n"
      "{\n"
      "  \"name\": \"b1\",\n"
      "  \"auth_username\": \"admin\",\n"
      "  \"auth_password\": \"hunter2\",\n"
      "  \"broker_url\": \"https://b1.example.com?password=inline&x=1\"\n"
      "}";
  // The same rewriting drops the blank after "auth_password":, while "auth_username" is not a
  // masked key. Inside the broker URL the password= rule still applies and stops at the ampersand,
  // leaving &x=1.
  const std::string want =
      "PUT /orv/provisioning/catalog/v2/serviceBrokers/b1 HTTP/1.1\r\n"
      "Host: catalog.example.com\r\n"
      "Authorization: [PRIVATE DATA HIDDEN]\n"
      "Content-Type: application/json\r\n"
      "\r\n"
      "{\n"
      "  \"name\": \"b1\",\n"
      "  \"auth_username\": \"admin\",\n"
      "  \"auth_password\":\"[PRIVATE DATA HIDDEN]\",\n"
      "  \"broker_url\": \"https://b1.example.com?password=[PRIVATE DATA HIDDEN]&x=1\"\n"
      "}";
  EXPECT_EQ(Sanitize(dump), want);
}

TEST(SanitizeTest, RulesAndTheirLimits) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const std::string h = kHidden;
  const std::vector<Case> cases = {
      {"header on the first line, no line end", "Authorization: Bearer x", "Authorization: " + h},
      {"header with an empty value", "Authorization: \r\nA: b", "Authorization: " + h + "\nA: b"},
      {"header name must start the line", "GET /\r\n Authorization: x\r\n", "GET /\r\n Authorization: x\r\n"},
      {"header without the blank after the colon", "Authorization:x\n", "Authorization:x\n"},
      {"last form field", "username=a&password=p@ss", "username=a&password=" + h},
      {"form field ends at white space", "password=abc def", "password=" + h + " def"},
      {"several form fields", "password=a&password=b", "password=" + h + "&password=" + h},
      {"a form value ends at a double quote", "{\"hint\":\"password=\",\"password\": \"s3cret\"}",
       "{\"hint\":\"password=" + h + "\",\"password\":\"" + h + "\"}"},
      {"token with blanks around the colon", "{\"token\" :  \"t\"}", "{\"token\":\"" + h + "\"}"},
      {"password and oldPassword", "{\"oldPassword\":\"o\",\"password\":\"n\"}",
       "{\"oldPassword\":\"" + h + "\",\"password\":\"" + h + "\"}"},
      {"keys are matched whole", "{\"my_token\":\"a\",\"tokens\":\"b\",\"Password\":\"c\"}",
       "{\"my_token\":\"a\",\"tokens\":\"b\",\"Password\":\"c\"}"},
      {"non-string values stay", "{\"password\":null,\"token\":123,\"auth_password\":{\"a\":1}}",
       "{\"password\":null,\"token\":123,\"auth_password\":{\"a\":1}}"},
      {"an empty string is masked too", "{\"token\":\"\"}", "{\"token\":\"" + h + "\"}"},
      {"escapes belong to the value", R"({"password":"a\"b\\","next":"keep"})",
       "{\"password\":\"" + h + "\",\"next\":\"keep\"}"},
      {"an unterminated value stays", "{\"token\":\"abc", "{\"token\":\"abc"},
      {"nothing to hide", "GET /v2/info HTTP/1.1\r\n\r\n", "GET /v2/info HTTP/1.1\r\n\r\n"},
      {"a URL's password in a request body",
       R"({"templateMetadataUrl":"https://deploy:s3cr@t@templates.example/m.json"})",
       R"({"templateMetadataUrl":"https://deploy:)" + h + R"(@templates.example/m.json"})"},
      {"a URL with a user and no password", "http://deploy@templates.example/m.json",
       "http://deploy@templates.example/m.json"},
      {"an \"@\" after the host is not a password's end", "https://h.example:8443/a@b?u=x:y@z",
       "https://h.example:8443/a@b?u=x:y@z"},
      {"each URL of a text", "a://u:p@h b://v:q@i", "a://u:" + h + "@h b://v:" + h + "@i"},
  };
  // Each failing case is reported by its name.
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.name;
}

TEST(SanitizeTest, HandlesMultiMegabyteBodies) {
  // Big bodies must neither overflow the stack nor hide the secrets at either end. (Speed is
  // measured in the benchmarks.)
  std::string body = "Authorization: bearer abc\r\n\r\n[";
  // The item holds escaped quotes, so every repeated string also goes through escape handling.
  const std::string item = "{\"name\":\"offering\",\"description\":\"a \\\"quoted\\\" text\"},";
  body.reserve(4 * 1024 * 1024 + item.size() + 64);
  while (body.size() < 4 * 1024 * 1024) body += item;
  body += "{\"token\":\"last\"}]";
  const std::string out = Sanitize(body);
  // 36 bytes are "Authorization: " (15) plus the mask (21).
  EXPECT_EQ(out.substr(0, 36), "Authorization: [PRIVATE DATA HIDDEN]");
  // The last 34 bytes are the opening quote-token-colon-quote (10), the mask (21) and the closing
  // quote, brace and bracket (3).
  EXPECT_EQ(out.substr(out.size() - 34), "{\"token\":\"[PRIVATE DATA HIDDEN]\"}]");
  // The header line "Authorization: bearer abc\r" (26 bytes) becomes 36 bytes, and the 4-byte
  // value "last" becomes the 21-byte mask. The output therefore grows by 10 + 17 = 27 bytes, and
  // every item in between is unchanged.
  EXPECT_EQ(out.size(), body.size() + (36 - 26) + (21 - 4));

  // One string value of 20 MB, opened but never closed, and one that is closed.
  const std::string value(20 * 1024 * 1024, 'x');
  const std::string open = "{\"password\":\"" + value;
  // Without a closing quote the JSON rule finds no match, so all 20 MB are scanned and returned as
  // they were.
  EXPECT_EQ(Sanitize(open), open);
  // Closing the string makes the whole 20 MB value a single match, replaced by the mask.
  EXPECT_EQ(Sanitize(open + "\"}"), "{\"password\":\"[PRIVATE DATA HIDDEN]\"}");
}

// The masking rules written as regular expressions, applied one after the other: the meaning the
// scanners must keep.
struct PatternRule {
  // Held through unique_ptr because an RE2 object cannot be copied into the vector.
  std::unique_ptr<RE2> pattern;
  // RE2 rewrite text: \1 stands for the first group, and everything else is literal.
  std::string rewrite;
};

// A function-local static, built once on the first call and shared by every test after it.
const std::vector<PatternRule>& patternRules() {
  static const std::vector<PatternRule> rules = [] {
    const std::string h = kHidden;
    std::vector<PatternRule> r;
    // (?m) lets ^ match after each line feed, and [^\n]* then takes the rest of the line including
    // any carriage return. That is why masked header lines end in "\n" only. The blank after the
    // colon is required, so "Authorization:x" is left alone.
    r.push_back({std::make_unique<RE2>(R"((?m)^Authorization: [^\n]*)"), "Authorization: " + h});
    r.push_back({std::make_unique<RE2>(R"((?m)^X-Auth-Token: [^\n]*)"), "X-Auth-Token: " + h});
    // The form value stops at &, white space or a double quote, and it may be empty.
    r.push_back({std::make_unique<RE2>(R"(password=[^&\s"]*)"), "password=" + h});
    // The quotes around each key are part of its pattern, so "token" never matches inside
    // "access_token" or "my_token". These rules run after the form rule, so a password= inside a
    // JSON value is masked first.
    for (const std::string key :
         {"access_token", "refresh_token", "token", "password", "auth_password", "oldPassword"}) {
      // The value is a double-quoted string in which a backslash escapes the next byte, line feed
      // included via (?s:.). An unclosed string gives no match. The replacement drops any blanks
      // around the colon.
      r.push_back({std::make_unique<RE2>("\"" + key + R"("\s*:\s*"(?:[^"\\]|\\(?s:.))*")"),
                   "\"" + key + "\":\"" + h + "\""});
    }
    // The first group keeps "://", a user name free of / ? # @ blanks, quotes, backslashes and
    // colons, and the colon after it. The password may contain @ but not / ? # blanks, quotes or
    // backslashes, and it greedily runs to the last @ that still lets the match end. That @ is
    // kept after the mask.
    r.push_back({std::make_unique<RE2>(R"((://[^/?#@\s"\\:]*:)[^/?#\s"\\]*@)"), "\\1" + h + "@"});
    return r;
  }();
  return rules;
}

std::string sanitizeWithPatterns(const std::string& text) {
  std::string out = text;
  // Each rule rewrites the output of the one before, left to right and without overlap within one
  // rule, so later rules see the masks of earlier ones.
  for (const auto& rule : patternRules()) RE2::GlobalReplace(&out, *rule.pattern, rule.rewrite);
  return out;
}

// Jumbled texts are checked directly against the pattern rules above, both on the plain path and
// on the two-half path.
TEST(SanitizeTest, AgreesWithTheRulesOnJumbledInput) {
  // Pieces that start, end and break the masked forms, thrown together at random.
  const std::vector<std::string> pieces = {
      "Authorization: ",
      "X-Auth-Token: ",
      "authorization: ",
      "password=",
      "\"password\"",
      "\"token\"",
      "\"access_token\"",
      "\"refresh_token\"",
      "\"auth_password\"",
      "\"oldPassword\"",
      "token",
      "\"",
      "\\",
      ":",
      " ",
      "\t",
      "\n",
      "\r\n",
      "&",
      "a",
      "x=1",
      "{",
      "}",
      ",",
      "\f",
      "://",
      "https://",
      "@",
      "/",
      "u:p",
      "?",
      "#",
  };
  // A pattern that failed to compile would make every comparison below meaningless, so the test
  // stops here first.
  for (const auto& rule : patternRules()) ASSERT_TRUE(rule.pattern->ok()) << rule.pattern->error();
  // A fixed seed yields the same 5000 texts on every run.
  std::mt19937 random(20240501);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Between zero and 30 pieces per text, so an empty text can occur.
  std::uniform_int_distribution<int> length(0, 30);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    const std::string want = sanitizeWithPatterns(text);
    ASSERT_EQ(Sanitize(text), want) << ::testing::PrintToString(text);
    // Passing 1 as the second argument sends even these short texts through the two-half survey.
    ASSERT_EQ(Sanitize(text, 1), want) << "in halves: " << ::testing::PrintToString(text);
  }
}

// Texts where the rules meet: each is masked as the rules applied one after the other would
// mask it, which a single reading from left to right would not always give.
TEST(SanitizeTest, AgreesWithTheFormerMaskerWhereRulesMeet) {
  // Each text places one rule's key, a form field, a header or a URL inside, or right against, a
  // value that another rule takes.
  const std::vector<std::string> texts = {
      // A key inside an earlier key's value, matched by the earlier rule first.
      R"({"password":"a\"token" : "b"})",
      R"({"token":"x\"access_token\":\"y"})",
      R"({"oldPassword":"\"password\":\"p\"","auth_password":"q"})",
      // A form value inside a JSON value eats its backslash, so the value ends elsewhere.
      R"({"token":"password=a\"b", "c":"d"})",
      R"({"password":"password=x","token":"password=y"} password=z)",
      // A header line inside a JSON value, and a JSON value running into a header.
      "{\"token\":\"a\nAuthorization: b\"\n\"c\"}",
      "{\"token\":\n\"a\r\nX-Auth-Token: \"q\r\n\"z\"",
      "Authorization: \"token\":\"x\"\n\"token\":\"y\"",
      // A URL's password in a JSON value and in a header, and one that a form value swallows.
      R"({"password":"https://u:p@h","url":"https://v:q@i"})",
      "X-Auth-Token: https://u:p@h\r\nA: b://c:d@e",
      "a://u:ppassword=x@h b://u:p@password=y",
      // Keys that are not whole, escaped quotes before keys, an unterminated value, and the same
      // key again after it.
      R"("tokens":"a","_token":"b",\"token\":"c","token" :"d","token":"e)",
      R"({"token":"open,"refresh_token":"r"})",
      R"("token""token":"x")",
      "\"token\" \f\t: \r\n\"v\"",
      // Headers at the very start and end, with and without their line end.
      "Authorization: x",
      "X-Auth-Token: ",
      "a\nAuthorization: ",
      "Authorization: \r\nX-Auth-Token: \r\nAuthorization: ",
      "://",
      "x://a:@",
      "password=",
  };
  for (const auto& text : texts) {
    // Compared with testing::OracleSanitize rather than with the patterns above.
    EXPECT_EQ(Sanitize(text), testing::OracleSanitize(text)) << ::testing::PrintToString(text);
  }
}

// The pieces the generated texts are made of: the rules' literals, their near misses, and what
// starts, ends and breaks the masked forms.
const std::vector<std::string>& textPieces() {
  // Near misses differ from a rule's literal by case, a letter or a quote. The mask text itself,
  // non-ASCII bytes and a NUL byte must pass through untouched. std::string(1, '\0') is needed
  // because a "\0" literal would be read as an empty C string.
  static const std::vector<std::string> pieces = {"Authorization: ",
                                                  "X-Auth-Token: ",
                                                  "authorization: ",
                                                  "Authorization:",
                                                  "X-Auth-Token:",
                                                  "password=",
                                                  "Password=",
                                                  "passwor",
                                                  "\"password\"",
                                                  "\"token\"",
                                                  "\"access_token\"",
                                                  "\"refresh_token\"",
                                                  "\"auth_password\"",
                                                  "\"oldPassword\"",
                                                  "\"Token\"",
                                                  "\"toke\"",
                                                  "\"tokens\"",
                                                  "token\"",
                                                  "\"oldpassword\"",
                                                  "\"auth_pass\"",
                                                  "_token\"",
                                                  "token",
                                                  "k",
                                                  "w",
                                                  "z",
                                                  "\"",
                                                  "\\",
                                                  "\\\"",
                                                  ":",
                                                  ": ",
                                                  " : ",
                                                  ":\"",
                                                  "\":\"",
                                                  " ",
                                                  "\t",
                                                  "\n",
                                                  "\r\n",
                                                  "\r",
                                                  "\f",
                                                  "&",
                                                  "a",
                                                  "x=1",
                                                  "{",
                                                  "}",
                                                  ",",
                                                  "[",
                                                  "]",
                                                  "://",
                                                  "https://",
                                                  ":/",
                                                  "//",
                                                  "@",
                                                  "/",
                                                  "u:p",
                                                  "?",
                                                  "#",
                                                  "[PRIVATE DATA HIDDEN]",
                                                  "\xC3\xA9",
                                                  std::string(1, '\0'),
                                                  "0123456789abcdef"};
  return pieces;
}

// Changes a text at random: a piece put in, a stretch cut out or repeated, a byte changed.
void mutate(std::string& text, std::mt19937& random) {
  // pick(n) draws uniformly from 0 to n inclusive, so pick(text.size()) may point just past the
  // end, where insert appends.
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n)(random);
  };
  const std::size_t at = pick(text.size());
  // pick(3) yields 0 to 3, and 3 falls to the default case, so each of the four changes is equally
  // likely.
  switch (pick(3)) {
    case 0:
      text.insert(at, textPieces()[pick(textPieces().size() - 1)]);
      break;
    case 1:
      // erase removes at most the bytes left after at, so a count beyond the end is harmless.
      text.erase(at, pick(12));
      break;
    case 2:
      // substr also stops at the end, so up to 40 bytes starting at at are repeated in place. At
      // the very end nothing is inserted.
      text.insert(at, text.substr(at, pick(40)));
      break;
    default:
      // When at equals the size, no byte exists there to change. pick(255) covers every byte
      // value.
      if (at < text.size()) text[at] = static_cast<char>(pick(255));
      break;
  }
}

TEST(SanitizeTest, AgreesWithTheFormerMaskerOnGeneratedAndMutatedText) {
  // A fixed seed makes the 6000 texts the same on every run.
  std::mt19937 random(20261217);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n)(random);
  };
  const std::vector<std::string> dumps = {
      "POST /oauth/token HTTP/1.1\r\nHost: iam.example.com\r\nAuthorization: Basic b3Jy\r\n"
      "X-Auth-Token: 0123\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"
      "grant_type=password&password=s3cr%26t+x&username=me%40example.com&refresh_token=r",
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"access_token\":\"eyJ.e30.sig\","
      "\"token_type\":\"bearer\",\"refresh_token\" : \"r-\\\"q\\\"-\\\\\",\"expires_in\":1199}",
      "PUT /v2/service_brokers/b1 HTTP/1.1\r\nContent-Type: application/json\r\n\r\n{\n  \"name\": \"b1\",\n"
      "  \"auth_password\": \"hunter2\",\n  \"oldPassword\": \"o\",\n  \"password\": \"n\",\n"
      "  \"broker_url\": \"https://admin:pw@b1.example.com?password=inline&x=1\"\n}",
      "{\"resources\":[{\"entity\":{\"label\":\"db\",\"url\":\"https://db.example\",\"token\":\"t\","
      "\"docs\":\"https://u:p@docs.example/a@b\"}},{\"entity\":{\"label\":\"mq\",\"token\":null}}]}",
  };
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    // Even rounds build a text from pieces; odd rounds mutate one of the dumps above.
    if (i % 2 == 0) {
      // Pieces thrown together, with plain filler now and then so that some texts are long.
      for (std::size_t n = pick(40); n > 0; --n) {
        // pick(8) == 0 holds one time in nine, and then adds up to 70 'x' bytes instead of a
        // piece.
        text += pick(8) == 0 ? std::string(pick(70), 'x') : textPieces()[pick(textPieces().size() - 1)];
      }
    } else {
      text = dumps[pick(dumps.size() - 1)];
      // pick(6) + 1 gives one to seven mutations per dump.
      for (std::size_t n = pick(6) + 1; n > 0; --n) mutate(text, random);
    }
    const std::string want = testing::OracleSanitize(text);
    ASSERT_EQ(Sanitize(text), want) << ::testing::PrintToString(text);
    // The plain path and the two-half path must both match the oracle.
    ASSERT_EQ(Sanitize(text, 1), want) << "in halves: " << ::testing::PrintToString(text);
  }
}

TEST(SanitizeTest, AgreesWithTheFormerMaskerWhereverAFormFallsInALongText) {
  // Each form at every offset into plain text and before every distance to the end: the search
  // reads sixteen bytes at a time, and a form across such a boundary or in the last bytes must
  // be found all the same.
  const std::vector<std::string> forms = {
      "Authorization: a\r\n",     "X-Auth-Token: b", "password=c",         "\"access_token\":\"d\"",
      "\"refresh_token\": \"e\"", "\"token\":\"f\"", "\"password\":\"g\"", "\"auth_password\":\"h\"",
      "\"oldPassword\":\"i\"",    "s://u:j@h"};
  // 10 forms, 40 leading lengths and 10 trailing lengths give 4000 texts, with the trailing
  // lengths placed around 16-byte block edges.
  for (const auto& form : forms) {
    for (std::size_t before = 0; before < 40; ++before) {
      for (const std::size_t after : {0, 1, 5, 6, 7, 15, 16, 17, 23, 40}) {
        // The line feed before the form lets the header forms start a line; with before = 0 it is
        // the text's first byte.
        const std::string text = std::string(before, 'y') + "\n" + form + std::string(after, 'y');
        ASSERT_EQ(Sanitize(text), testing::OracleSanitize(text)) << ::testing::PrintToString(text);
        // A form that both functions left unmasked would pass the check above, so a change is
        // required as well.
        ASSERT_NE(Sanitize(text), text) << ::testing::PrintToString(text);
      }
    }
  }
}

TEST(SanitizeTest, AgreesWithTheFormerMaskerWhereALongTextIsSplitInHalves) {
  // A long text is surveyed in two halves that meet at its middle (here from 1 byte on): each form
  // across the middle, after occurrences that leave their rules unsettled in the first half, and
  // after a string never closed there (no match of its rule can follow).
  const std::vector<std::string> forms = {
      "Authorization: a\r\n",     "X-Auth-Token: b", "password=c",         "\"access_token\":\"d\"",
      "\"refresh_token\": \"e\"", "\"token\":\"f\"", "\"password\":\"g\"", "\"auth_password\":\"h\"",
      "\"oldPassword\":\"i\"",    "s://u:j@h"};
  const std::vector<std::string> openings = {"x Authorization: no\n\"token\": 5 https://host/",
                                             "{\"token\":\"open"};
  // An odd middle, so that the first half's last block of sixteen runs past it.
  const std::size_t size = 122;
  // With 122 bytes the middle is byte 61.
  const std::size_t middle = size / 2;
  for (const auto& opening : openings) {
    for (const auto& form : forms) {
      // For "password=c" (10 bytes), at runs from 50 to 62, so the form lies wholly before the
      // middle, across it, or just after it.
      for (std::size_t at = middle - form.size() - 1; at <= middle + 1; ++at) {
        // Line feeds end form values and header lines and put each header form at the start of a
        // line.
        std::string text(size, '\n');
        // A replace of equal length overwrites in place, keeping the size at 122; the opening
        // starts at byte 2.
        text.replace(2, opening.size(), opening);
        text.replace(at, form.size(), form);
        // Only the two-half path is checked here.
        ASSERT_EQ(Sanitize(text, 1), testing::OracleSanitize(text)) << ::testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
}  // namespace offerdesk::common::trace
