#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::trace {

// The text with the value of every member named in kSecretKeys (sanitize.h) masked, for text
// that quotes what a user typed, such as a failure message naming an argument that is not valid
// JSON: it need not be JSON at all, so the masking is lenient.
//   - A key is matched in any case, in double quotes, single quotes or bare, with its escapes
//     decoded ("auth_\u0070assword" is a password); a quoted key holding a malformed \u escape is
//     taken for a secret one. Blanks, then ':' or '=', then blanks follow it.
//   - A quoted value is masked between its quotes, or to the end of the text if cut short; an
//     array or object value whole, to its matching bracket or the end of the text; any other
//     value up to the next ',', '}', ']' or line end outside brackets (blanks before it stay).
// Runs in time linear in the text.
std::string MaskSecretsInText(std::string_view text);

}  // namespace offerdesk::common::trace
