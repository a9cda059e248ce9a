#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::trace {

// The text with the value of every member named in kSecretKeys (sanitize.h; any case) masked, as far as the
// text goes (a value cut short is masked to the end). For text that quotes what a user typed,
// such as a failure message naming an argument that is not valid JSON: it need not be JSON at
// all. Keys and values in double or single quotes, or a bare value up to the next comma or
// brace, are recognised; anything else stays as it is.
std::string MaskSecretsInText(std::string_view text);

}  // namespace offerdesk::common::trace
