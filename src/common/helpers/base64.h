#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// The bytes in base64 with the standard alphabet ("+", "/") and "=" padding.
std::string Base64Encode(std::string_view bytes);

// The bytes of a padded base64 text. Both alphabets are read: "-" and "_" stand for "+" and "/",
// as in the base64url of token payloads. The length must be a multiple of four and "=" may only
// pad the last group; any other character, or a text that breaks these rules, gives nullopt.
// Bits beyond the last whole byte are ignored.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace offerdesk::common::helpers
