#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::configuration {

// The user values carried in the payload of an access token.
struct TokenClaims {
  std::string user_name;
  std::string email;
  std::string user_id;
  bool operator==(const TokenClaims&) const = default;
};

// Reads the claims of a stored access token ("bearer <header>.<payload>.<signature>"). The
// payload's base64 padding is restored before decoding. Any failure on the way (no blank, too
// few segments, bad base64, not a JSON object, a claim that is not a string) gives all three
// values empty: the token is only ever shown, never trusted, so no error is raised.
TokenClaims DecodeTokenClaims(std::string_view access_token);

}  // namespace offerdesk::common::configuration
