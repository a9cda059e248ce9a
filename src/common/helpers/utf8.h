#pragma once

#include <cstddef>
#include <string_view>

namespace offerdesk::common::helpers {

// The length (1 to 4) of the valid UTF-8 sequence that starts at text[pos], or 0 when the bytes
// there are not one: a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate or a code point above U+10FFFF. pos must be inside the text.
std::size_t UTF8SequenceLength(std::string_view text, std::size_t pos);

}  // namespace offerdesk::common::helpers
