#include <string>

#include "common/helpers/environment.h"
#include "common/orrivan/i18n/detection/system_locale.h"

namespace offerdesk::common::i18n::detection {

std::string SystemLocaleName() {
  std::string value;
  for (std::string_view name :
       {kLcAllEnvironmentVariable, kLcMessagesEnvironmentVariable, kLangEnvironmentVariable}) {
    value = helpers::Getenv(name);
    if (!value.empty()) break;
  }
  // "de_DE.UTF-8@euro" -> "de_DE".
  value = value.substr(0, value.find_first_of(".@"));
  // The C library's own locales name no language.
  if (value == "C" || value == "POSIX") return "";
  return value;
}

}  // namespace offerdesk::common::i18n::detection
