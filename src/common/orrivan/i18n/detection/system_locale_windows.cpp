#include <windows.h>

#include <string>

#include "common/orrivan/i18n/detection/system_locale.h"

namespace offerdesk::common::i18n::detection {

std::string SystemLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) length = GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) return "";
  // Locale names such as "de-DE" or "zh-Hant-TW" are plain ASCII; the count includes the NUL.
  std::string out;
  out.reserve(static_cast<std::size_t>(length - 1));
  for (int i = 0; i < length - 1; ++i) {
    if (name[i] > 0x7f) return "";
    out += static_cast<char>(name[i]);
  }
  return out;
}

}  // namespace offerdesk::common::i18n::detection
