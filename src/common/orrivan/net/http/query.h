#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::http {

// Query parameters or form fields: key -> values in the order they were added. Keys iterate in
// ascending byte order, which is the order they are encoded in.
using Values = std::map<std::string, std::vector<std::string>>;

// Escapes a text as a URL query component: A-Z a-z 0-9 "-" "_" "." "~" stay, a space becomes
// "+", every other byte becomes "%" and two upper-case hexadecimal digits.
std::string QueryEscape(std::string_view text);

// Reverses QueryEscape: "+" becomes a space and "%XX" the byte it names. A "%" not followed by
// two hexadecimal digits is an error.
errors::Expected<std::string> QueryUnescape(std::string_view text);

// Encodes parameters as "k=v&k=v": keys in ascending byte order, each key's values in order,
// keys and values query-escaped. Empty parameters give "".
std::string EncodeQuery(const Values& values);

// Reads a raw query ("a=1&b=x+y"). Pairs that cannot be read (a bad escape, a ";") are
// skipped, as a server would; an empty text gives no parameters.
Values ParseQuery(std::string_view raw_query);

}  // namespace offerdesk::common::http
