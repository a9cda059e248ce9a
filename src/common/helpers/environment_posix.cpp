/*
 * Looks variables up through getenv, copying the name to a null-terminated string and the value
 * out at once.
 */
#include "common/helpers/environment.h"

#include <cstdlib>

namespace offerdesk::common::helpers {

std::optional<std::string> LookupEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string Getenv(std::string_view name) { return LookupEnv(name).value_or(""); }

}  // namespace offerdesk::common::helpers
