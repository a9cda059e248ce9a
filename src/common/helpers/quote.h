#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// The text between double quotes, as messages show names and values: a double quote and a
// backslash get a backslash, line feed, carriage return and tab their short escapes, other
// control bytes (and DEL) \xNN; everything else, UTF-8 included, stays as it is.
std::string Quote(std::string_view text);

}  // namespace offerdesk::common::helpers
