#pragma once

#include <string>
#include <string_view>

namespace offerdesk::plugin::api {

// Normalises an endpoint text: one trailing "/" is removed, and "https://" is put in front
// when the text contains no "://" (so the empty text becomes "https://").
std::string RegulateAPIEndpoint(std::string_view endpoint);

}  // namespace offerdesk::plugin::api
