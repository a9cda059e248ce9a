#include "common/orrivan/trace/mask_secrets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::trace {
namespace {

struct Case {
  std::string text;
  std::string want;
};

void ExpectMasked(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MaskSecretsInText(c.text), c.want);
  }
}

// The same keys as the trace, in any case: whoever pastes a token into an argument is as
// exposed as by a password.
TEST(MaskSecretsInTextTest, MasksEverySecretKeyInAnyCase) {
  ExpectMasked({
      {R"({"password":"a"})", R"({"password":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"AUTH_PASSWORD":"a"})", R"({"AUTH_PASSWORD":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"oldpassword":"a"})", R"({"oldpassword":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"access_token":"a", "Refresh_Token":"b", "token":"c"})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]", "Refresh_Token":"[PRIVATE DATA HIDDEN]", )"
       R"("token":"[PRIVATE DATA HIDDEN]"})"},
      // Only whole keys: neighbours of a secret's name stay.
      {R"({"password_hint":"a", "tokens":2, "name":"password"})",
       R"({"password_hint":"a", "tokens":2, "name":"password"})"},
      {"no secrets here", "no secrets here"},
      {"", ""},
  });
}

// What a user may type when the JSON goes wrong: the value goes however the key and the value
// are written.
TEST(MaskSecretsInTextTest, MasksTheValueHoweverTheMemberIsWritten) {
  ExpectMasked({
      // Quoting of the key: double, single, none; escapes in it decoded.
      {R"(password: "a b")", R"(password: "[PRIVATE DATA HIDDEN]")"},
      {R"({'password' : 'a'})", R"({'password' : '[PRIVATE DATA HIDDEN]'})"},
      {R"({"pass\u0077ord": "a"})", R"({"pass\u0077ord": "[PRIVATE DATA HIDDEN]"})"},
      {R"({pass\u0077ord: "a"})", R"({pass\u0077ord: "[PRIVATE DATA HIDDEN]"})"},
      {R"({"pass\"word": "a", "pass\/word": "b"})", R"({"pass\"word": "a", "pass\/word": "b"})"},
      {R"({"pass\u0060word": "a"})", R"({"pass\u0060word": "a"})"},
      {R"({"pass\u00G0word": "a"})", R"({"pass\u00G0word": "[PRIVATE DATA HIDDEN]"})"},
      // The separator, with blanks and line ends around it.
      {"password\n =\t'a'", "password\n =\t'[PRIVATE DATA HIDDEN]'"},
      {"url?password=a&b=c, next", "url?password=[PRIVATE DATA HIDDEN], next"},
      {R"({"password" "a"})", R"({"password" "a"})"},
      // Quoted values: escapes skipped, cut short masked to the end, empty left empty.
      {R"({"password": "a\"b\\", "x": 1})", R"({"password": "[PRIVATE DATA HIDDEN]", "x": 1})"},
      {R"({"password": "a\")", R"({"password": "[PRIVATE DATA HIDDEN])"},
      {R"({"password": "", "x": 1})", R"({"password": "", "x": 1})"},
      // Arrays and objects whole, brackets in their strings skipped.
      {R"({"password": [1, "]", {"a": "}"}], "x": 1})", R"({"password": [PRIVATE DATA HIDDEN], "x": 1})"},
      {R"({"password": {"a": [1, 2}, "x": 1})", R"({"password": [PRIVATE DATA HIDDEN])"},
      // Bare values: to a comma, brace, bracket or line end outside brackets; blanks before it stay.
      {"[{password: a b }]", "[{password: [PRIVATE DATA HIDDEN] }]"},
      {"password: f(x)[1,2]{3,4}, x", "password: [PRIVATE DATA HIDDEN], x"},
      {"password: a\r\nx", "password: [PRIVATE DATA HIDDEN]\r\nx"},
      {"password:, x: 1", "password:, x: 1"},
      {"password:", "password:"},
      // A key hidden in what looks like a string: the quotes may be the user's mistake.
      {R"({"name": "b, auth_password: "S3CRET"})", R"({"name": "b, auth_password: "[PRIVATE DATA HIDDEN]"})"},
      // A key=value inside a string: the quote after it closes that string and the next opens a key.
      {R"({"hint": "password=", "auth_password": "S3CRET"})",
       R"({"hint": "password="[PRIVATE DATA HIDDEN]"auth_password": "[PRIVATE DATA HIDDEN]"})"},
      // Every member, not just the first.
      {R"({token: a, "password": "b", 'oldPassword': c})",
       R"({token: [PRIVATE DATA HIDDEN], "password": "[PRIVATE DATA HIDDEN]", 'oldPassword': [PRIVATE DATA HIDDEN]})"},
      // Whole words only, and a hyphen ends a word.
      {"mypassword: a, password_1: b, x-token = c",
       "mypassword: a, password_1: b, x-token = [PRIVATE DATA HIDDEN]"},
  });
}

}  // namespace
}  // namespace offerdesk::common::trace
