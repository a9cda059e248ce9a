#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/i18n/detection/detector.h"
#include "common/orrivan/i18n/translation_store.h"

// The shared library's message catalogue and locale choice. The plug-in has its own catalogue
// (plugin/i18n); both load into the one process-wide translation store and choose the same
// locale from the same configuration and system locale.
namespace offerdesk::common::i18n {

// The locales with embedded catalogues. The order matters: the language fallback takes the
// first entry of a language.
inline constexpr std::array<std::string_view, 10> SUPPORTED_LOCALES = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// The shared translation function, bound at start-up by Init. Until then it answers in English.
extern constinit TranslateFunc T;

// True when `locale` is exactly (letter case included) one of SUPPORTED_LOCALES, that is when
// its catalogues are embedded; a unit test keeps the catalogue folders in step with the list.
bool isEmbeddedLocale(std::string_view locale);

// The locale to use, computed afresh on every call (the HTTP client builds its accepted
// languages from it): the configured locale as stored when it names an embedded catalogue;
// otherwise the detected locale when supported, else the default locale of the detected
// language, else "en_US". A configured locale with no catalogue (fr-FR, fr_fr, xx_YY) falls back
// to detection rather than stopping the program.
std::string Locale(configuration::Reader& config, detection::Detector& detector);

// InitWithLocale(Locale(config, detector)). If even that catalogue cannot be loaded (a broken
// build), T is reset to answer in English and the error is returned.
errors::Expected<void> Init(configuration::Reader& config, detection::Detector& detector);

// Loads the shared catalogue of `locale` into the translation store and binds T to `locale`.
// On error T is left as it was.
errors::Expected<void> InitWithLocale(const std::string& locale);

// The first "-" becomes "_" and the text is lower-cased; the SUPPORTED_LOCALES entry equal to
// that ignoring case comes back, or zh_Hans for zh_cn and zh_sg, zh_Hant for zh_hk and zh_tw,
// or else the lower-cased text itself.
std::string normalize(std::string_view locale);

// True when some SUPPORTED_LOCALES entry equals `locale` ignoring letter case.
bool isSupported(std::string_view locale);

// The first SUPPORTED_LOCALES entry of a two-letter language (any case): en -> en_US,
// ja -> ja_JA, zh -> zh_Hans. Empty for anything else.
std::string defaultLocaleForLang(std::string_view language);

// The catalogue folder inside the embedded assets, joined with the platform's separator.
const std::string& resourcePath();

// An embedded shared catalogue by asset name ("orrivan/i18n/resources/en_US.all.json"; see
// FindAsset for the backslash rule and the errors).
errors::Expected<std::string> Asset(std::string_view name);

// Loads the shared catalogue of `locale` into the translation store. A locale without a
// catalogue gives "Asset <name> not found".
errors::Expected<void> loadFromAsset(const std::string& locale);

}  // namespace offerdesk::common::i18n
