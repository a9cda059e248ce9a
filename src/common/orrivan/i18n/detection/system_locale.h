#pragma once

#include <string>

namespace offerdesk::common::i18n::detection {

// The user's locale name as the platform reports it, cleaned of encoding and modifier parts;
// empty when the platform cannot tell. One implementation per platform.
std::string SystemLocaleName();

}  // namespace offerdesk::common::i18n::detection
