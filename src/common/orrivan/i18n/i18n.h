#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/i18n/detection/detector.h"
#include "common/orrivan/i18n/embedded_asset.h"
#include "common/orrivan/i18n/translation_store.h"

// Message catalogues and locale choice. The shared library and the plug-in each embed a set of
// catalogues (the plug-in's in plugin/i18n); both load into the one process-wide translation
// store, for the same locale chosen from the same configuration and system locale.
namespace offerdesk::common::i18n {

// The locales with embedded catalogues. The order matters: the language fallback takes the
// first entry of a language.
inline constexpr std::array<std::string_view, 10> SUPPORTED_LOCALES = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// The shared translation function, bound at start-up. Until then it answers in English.
extern constinit TranslateFunc T;

// The embedded catalogues of one part of the program: the folder their asset names begin with
// ("orrivan" for the shared library, "plugin" for the plug-in; then "i18n/resources") and the
// assets themselves. The parts differ only in this data: locale choice and loading are shared.
struct CatalogueSet {
  std::string_view folder;
  std::span<const EmbeddedAsset> (*assets)();
};

// The shared library's catalogues, "orrivan/i18n/resources/<locale>.all.json".
const CatalogueSet& SharedCatalogues();

// True when `locale` is exactly (letter case included) one of SUPPORTED_LOCALES, that is when
// its catalogues are embedded; a unit test keeps the catalogue folders in step with the list.
bool isEmbeddedLocale(std::string_view locale);

// The locale to use, computed afresh on every call: the configured locale as stored when it
// names an embedded catalogue; otherwise the detected locale when supported, else the default
// locale of the detected language, else "en_US". A configured locale with no catalogue (fr-FR,
// fr_fr, xx_YY) falls back to detection rather than stopping the program.
std::string Locale(configuration::Reader& config, detection::Detector& detector);

// The first "-" becomes "_" and the text is lower-cased; the SUPPORTED_LOCALES entry equal to
// that ignoring case comes back, or zh_Hans for zh_cn and zh_sg, zh_Hant for zh_hk and zh_tw,
// or else the lower-cased text itself.
std::string normalize(std::string_view locale);

// True when some SUPPORTED_LOCALES entry equals `locale` ignoring letter case.
bool isSupported(std::string_view locale);

// The first SUPPORTED_LOCALES entry of a two-letter language (any case): en -> en_US,
// ja -> ja_JA, zh -> zh_Hans. Empty for anything else.
std::string defaultLocaleForLang(std::string_view language);

// The set's catalogue folder inside the embedded assets, joined with the platform's separator
// ("orrivan/i18n/resources" on POSIX).
std::string resourcePath(const CatalogueSet& set);

// An embedded catalogue of the set by asset name ("plugin/i18n/resources/en_US.all.json"; see
// FindAsset for the backslash rule and the errors).
errors::Expected<std::string> Asset(const CatalogueSet& set, std::string_view name);

// Loads the set's catalogue of `locale` into the translation store. A locale without a
// catalogue gives "Asset <name> not found".
errors::Expected<void> loadFromAsset(const CatalogueSet& set, const std::string& locale);

// Loads the set's catalogue of `locale` and returns the translation function bound to it.
errors::Expected<TranslateFunc> initWithLocale(const CatalogueSet& set, const std::string& locale);

// Loads the set's catalogue of Locale(config, detector) and returns the function bound to it.
// Never fails: if even that catalogue cannot be loaded (a broken build), the function answers
// in English, which reads better than a locale with nothing loaded (placeholders unfilled).
TranslateFunc Init(const CatalogueSet& set, configuration::Reader& config, detection::Detector& detector);

}  // namespace offerdesk::common::i18n
