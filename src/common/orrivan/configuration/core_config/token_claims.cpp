/*
 * Pulls the user name, email and user ID out of a stored access token. The token is split at
 * blanks and its second word at dots, the middle segment gets its padding back and is
 * base64-decoded, and the result is parsed as a JSON object. Every failing step returns an empty
 * TokenClaims rather than an error.
 */
#include "common/orrivan/configuration/core_config/token_claims.h"

#include <vector>

#include "common/helpers/base64.h"
#include "common/json/json_reader.h"

namespace offerdesk::common::configuration {
namespace {

// Cuts at every separator and keeps empty pieces: "a..b" split at '.' gives "a", "", "b", and text
// without the separator gives one piece, the whole text. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

TokenClaims DecodeTokenClaims(std::string_view access_token) {
  const auto words = Split(access_token, ' ');
  // Only words[1] is used; the first word is not checked and words after the second are ignored.
  if (words.size() < 2) return {};
  const auto segments = Split(words[1], '.');
  if (segments.size() < 3) return {};

  // The payload is base64url, usually without its padding.
  std::string payload(segments[1]);
  // Length 10 gets "==" and length 11 gets "=". After either addition the length is a multiple of
  // four, so the second test cannot fire as well. A remainder of 1 is left as it is.
  if (payload.size() % 4 == 2) payload += "==";
  if (payload.size() % 4 == 3) payload += "=";
  const auto decoded = helpers::Base64Decode(payload);
  if (!decoded) return {};

  const auto document = json::Parse(*decoded);
  if (!document || !document->is_object()) return {};
  TokenClaims claims;
  // A claim that is absent or null leaves its field empty and counts as success. Only a present
  // value that is not a string fails the whole decode.
  const auto take = [&](const char* name, std::string& out) {
    const auto it = document->find(name);
    if (it == document->end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!take("user_name", claims.user_name) || !take("email", claims.email) ||
      !take("user_id", claims.user_id)) {
    return {};
  }
  return claims;
}

}  // namespace offerdesk::common::configuration
