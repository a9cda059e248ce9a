#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::i18n::detection {

// The variables that name the locale for messages on POSIX systems, strongest first: the C
// library's own precedence.
inline constexpr std::string_view kLcAllEnvironmentVariable = "LC_ALL";
inline constexpr std::string_view kLcMessagesEnvironmentVariable = "LC_MESSAGES";
inline constexpr std::string_view kLangEnvironmentVariable = "LANG";

// The user's locale name as the platform reports it, cleaned of encoding and modifier parts;
// empty when the platform cannot tell. One implementation per platform.
std::string SystemLocaleName();

}  // namespace offerdesk::common::i18n::detection
