#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows only: the system's wide (UTF-16) strings and the UTF-8 the program works in.
namespace offerdesk::common::helpers {

// UTF-8 text as UTF-16; none when the text is not valid UTF-8 (a name that cannot be written
// on Windows is refused rather than guessed at).
std::optional<std::wstring> WidenUTF8(std::string_view text);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string NarrowToUTF8(std::wstring_view text);

}  // namespace offerdesk::common::helpers
