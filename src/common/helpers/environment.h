#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace offerdesk::common::helpers {

// The value of an environment variable, read afresh on every call; nullopt when it is unset
// (some settings tell an empty value from none, proxies for instance).
std::optional<std::string> LookupEnv(std::string_view name);

// The value of an environment variable; empty when it is unset or empty.
std::string Getenv(std::string_view name);

}  // namespace offerdesk::common::helpers
