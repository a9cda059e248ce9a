#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// The text with its ASCII letters in lower case; every other byte as it is.
std::string ToLowerASCII(std::string_view text);

// ASCII letters compared without regard to case; every other byte compared as is. Names in
// configuration keys, locales, host names and header names are compared this way.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace offerdesk::common::helpers
