#include <cstdlib>
#include <string>

#include "common/orrivan/i18n/detection/system_locale.h"

namespace offerdesk::common::i18n::detection {

std::string SystemLocaleName() {
  std::string value;
  for (std::string_view name :
       {kLcAllEnvironmentVariable, kLcMessagesEnvironmentVariable, kLangEnvironmentVariable}) {
    const char* set = std::getenv(std::string(name).c_str());
    if (set != nullptr && *set != '\0') {
      value = set;
      break;
    }
  }
  // "de_DE.UTF-8@euro" -> "de_DE".
  value = value.substr(0, value.find_first_of(".@"));
  // The C library's own locales name no language.
  if (value == "C" || value == "POSIX") return "";
  return value;
}

}  // namespace offerdesk::common::i18n::detection
