#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// The text with its ASCII letters in lower case; every other byte as it is.
std::string ToLowerASCII(std::string_view text);

// ASCII letters compared without regard to case; every other byte compared as is. Names in
// configuration keys, locales, host names and header names are compared this way.
bool EqualFold(std::string_view a, std::string_view b);

// Where the run of printable ASCII (0x20 to 0x7E) that starts at text[from] ends: the index of the
// first other byte, or text.size() (also for a `from` past the end). Sixteen bytes at a time with
// SSE2, eight at a time otherwise. Tables and traces are mostly such runs.
std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from = 0);

}  // namespace offerdesk::common::helpers
