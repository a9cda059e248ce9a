/*
 * Derives the language from the platform's locale name. Both detector methods ask SystemLocaleName
 * afresh on every call.
 */
#include "common/orrivan/i18n/detection/detector.h"

#include "common/orrivan/i18n/detection/system_locale.h"

namespace offerdesk::common::i18n::detection {

// With no separator, find_first_of gives npos and substr keeps the whole name, so "de" stays "de"
// and "" stays "".
std::string LanguageOf(const std::string& locale) { return locale.substr(0, locale.find_first_of("-_")); }

std::string SystemLocaleDetector::DetectLanguage() { return LanguageOf(SystemLocaleName()); }

std::string SystemLocaleDetector::DetectLocale() { return SystemLocaleName(); }

}  // namespace offerdesk::common::i18n::detection
