#include <cstdlib>
#include <string>

#include "common/orrivan/i18n/detection/system_locale.h"

namespace offerdesk::common::i18n::detection {

std::string SystemLocaleName() {
  // The precedence the C library itself gives these variables for messages.
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* set = std::getenv(name);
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
