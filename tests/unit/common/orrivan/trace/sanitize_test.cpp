#include "common/orrivan/trace/sanitize.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

namespace offerdesk::common::trace {
namespace {

constexpr char kHidden[] = "[PRIVATE DATA HIDDEN]";

TEST(SanitizeTest, MasksATokenRequestDump) {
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
  EXPECT_EQ(Sanitize(dump), want);
}

TEST(SanitizeTest, MasksTokensInAJsonResponseDump) {
  const std::string dump =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: application/json;charset=UTF-8\r\n"
      "\r\n"
      "{\"access_token\":\"eyJhbGciOiJSUzI1NiJ9.e30.sig\",\"token_type\":\"bearer\","
      "\"refresh_token\" : \"r-\\\"quoted\\\"-\\\\\",\"expires_in\":1199,\"scope\":\"cloud_controller.read\","
      "\"jti\":\"abc\"}";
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
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.name;
}

TEST(SanitizeTest, HandlesMultiMegabyteBodies) {
  // Big bodies must neither overflow the stack nor hide the secrets at either end. (Speed is
  // measured in the benchmarks.)
  std::string body = "Authorization: bearer abc\r\n\r\n[";
  const std::string item = "{\"name\":\"offering\",\"description\":\"a \\\"quoted\\\" text\"},";
  body.reserve(4 * 1024 * 1024 + item.size() + 64);
  while (body.size() < 4 * 1024 * 1024) body += item;
  body += "{\"token\":\"last\"}]";
  const std::string out = Sanitize(body);
  EXPECT_EQ(out.substr(0, 36), "Authorization: [PRIVATE DATA HIDDEN]");
  EXPECT_EQ(out.substr(out.size() - 34), "{\"token\":\"[PRIVATE DATA HIDDEN]\"}]");
  EXPECT_EQ(out.size(), body.size() + (36 - 26) + (21 - 4));

  // One string value of 20 MB, opened but never closed, and one that is closed.
  const std::string value(20 * 1024 * 1024, 'x');
  const std::string open = "{\"password\":\"" + value;
  EXPECT_EQ(Sanitize(open), open);
  EXPECT_EQ(Sanitize(open + "\"}"), "{\"password\":\"[PRIVATE DATA HIDDEN]\"}");
}

// The masking rules written as regular expressions, applied one after the other: the meaning the
// scanners must keep.
struct PatternRule {
  std::unique_ptr<RE2> pattern;
  std::string rewrite;
};

const std::vector<PatternRule>& patternRules() {
  static const std::vector<PatternRule> rules = [] {
    const std::string h = kHidden;
    std::vector<PatternRule> r;
    r.push_back({std::make_unique<RE2>(R"((?m)^Authorization: [^\n]*)"), "Authorization: " + h});
    r.push_back({std::make_unique<RE2>(R"((?m)^X-Auth-Token: [^\n]*)"), "X-Auth-Token: " + h});
    r.push_back({std::make_unique<RE2>(R"(password=[^&\s"]*)"), "password=" + h});
    for (const std::string key :
         {"access_token", "refresh_token", "token", "password", "auth_password", "oldPassword"}) {
      r.push_back({std::make_unique<RE2>("\"" + key + R"("\s*:\s*"(?:[^"\\]|\\(?s:.))*")"),
                   "\"" + key + "\":\"" + h + "\""});
    }
    r.push_back({std::make_unique<RE2>(R"((://[^/?#@\s"\\:]*:)[^/?#\s"\\]*@)"), "\\1" + h + "@"});
    return r;
  }();
  return rules;
}

std::string sanitizeWithPatterns(const std::string& text) {
  std::string out = text;
  for (const auto& rule : patternRules()) RE2::GlobalReplace(&out, *rule.pattern, rule.rewrite);
  return out;
}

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
  for (const auto& rule : patternRules()) ASSERT_TRUE(rule.pattern->ok()) << rule.pattern->error();
  std::mt19937 random(20240501);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    const std::string want = sanitizeWithPatterns(text);
    ASSERT_EQ(Sanitize(text), want) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace offerdesk::common::trace
