/*
 * Chooses a locale from the configuration and system detection, then loads one catalogue set's
 * embedded JSON for it into the process-wide store and binds a translation function to it. Init
 * chains Locale, initWithLocale and loadFromAsset, which reaches the bytes through Asset and
 * FindAsset. Because the store is shared, loading a second set for the same locale adds to the
 * first.
 */
#include "common/orrivan/i18n/i18n.h"

#include <filesystem>

#include <fmt/format.h>

#include "common/helpers/ascii.h"
#include "common/orrivan/i18n/embedded_asset.h"
#include "common/orrivan/i18n/embedded_catalogues.h"

namespace offerdesk::common::i18n {

constinit TranslateFunc T;

namespace {

std::string ChineseScriptFor(std::string_view normalized) {
  if (normalized == "zh_cn" || normalized == "zh_sg") return "zh_Hans";
  if (normalized == "zh_hk" || normalized == "zh_tw") return "zh_Hant";
  return "";
}

std::string FirstHyphenToUnderscoreLowered(std::string_view locale) {
  std::string text(locale);
  if (auto hyphen = text.find('-'); hyphen != std::string::npos) text[hyphen] = '_';
  return helpers::ToLowerASCII(text);
}

}  // namespace

bool isEmbeddedLocale(std::string_view locale) {
  for (std::string_view supported : SUPPORTED_LOCALES) {
    if (supported == locale) return true;
  }
  return false;
}

// Example: "fr-FR" becomes "fr_fr" and returns "fr_FR". "zh-TW" becomes "zh_tw", matches no entry
// and gives "zh_Hant". "pt-PT" comes back as "pt_pt". Only the first hyphen is replaced, so
// "sr-Latn-RS" gives "sr_latn-rs".
std::string normalize(std::string_view locale) {
  const std::string lowered = FirstHyphenToUnderscoreLowered(locale);
  for (std::string_view supported : SUPPORTED_LOCALES) {
    if (helpers::EqualFold(supported, lowered)) return std::string(supported);
  }
  if (std::string chinese = ChineseScriptFor(lowered); !chinese.empty()) return chinese;
  return lowered;
}

bool isSupported(std::string_view locale) {
  for (std::string_view supported : SUPPORTED_LOCALES) {
    if (helpers::EqualFold(supported, locale)) return true;
  }
  return false;
}

std::string defaultLocaleForLang(std::string_view language) {
  const std::string lowered = helpers::ToLowerASCII(language);
  // Rejects "eng" or "" before the loop, which compares only the first two letters of each entry.
  if (lowered.size() != 2) return "";
  for (std::string_view supported : SUPPORTED_LOCALES) {
    if (supported.substr(0, 2) == lowered) return std::string(supported);
  }
  return "";
}

std::string Locale(configuration::Reader& config, detection::Detector& detector) {
  if (std::string configured = config.Locale(); !configured.empty() && isEmbeddedLocale(configured)) {
    return configured;
  }
  // When a match exists, normalize already returns the list's spelling, so the returned value is
  // the entry and not the detected text. isSupported fails here only when normalize fell back to
  // the lower-cased text.
  if (std::string detected = normalize(detector.DetectLocale()); isSupported(detected)) {
    return detected;
  }
  if (std::string by_language = defaultLocaleForLang(detector.DetectLanguage()); !by_language.empty()) {
    return by_language;
  }
  return "en_US";
}

const CatalogueSet& SharedCatalogues() {
  static constexpr CatalogueSet kShared{"orrivan", &EmbeddedCatalogues};
  return kShared;
}

std::string resourcePath(const CatalogueSet& set) {
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  return std::string(set.folder) + separator + "i18n" + separator + "resources";
}

errors::Expected<std::string> Asset(const CatalogueSet& set, std::string_view name) {
  return FindAsset(set.assets(), name);
}

errors::Expected<void> loadFromAsset(const CatalogueSet& set, const std::string& locale) {
  const std::string file_name = locale + ".all.json";
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  // On Windows the path carries backslashes, which FindAsset turns into "/" before comparing. An
  // asset error is passed up unchanged, while a parse error gets the file name in front, as in
  // "fr_FR.all.json: <parse error>".
  auto bytes = Asset(set, resourcePath(set) + separator + file_name);
  if (!bytes) return errors::Fail(bytes.error());
  auto added = Translations().AddCatalogue(locale, *bytes);
  if (!added) {
    return errors::Fail(
        errors::Error::Wrap(fmt::format("{}: {}", file_name, added.error().Message()), added.error()));
  }
  return {};
}

errors::Expected<TranslateFunc> initWithLocale(const CatalogueSet& set, const std::string& locale) {
  auto loaded = loadFromAsset(set, locale);
  if (!loaded) return errors::Fail(loaded.error());
  return TranslateFunc(Translations(), locale);
}

TranslateFunc Init(const CatalogueSet& set, configuration::Reader& config, detection::Detector& detector) {
  auto translate = initWithLocale(set, Locale(config, detector));
  return translate ? *translate : TranslateFunc();
}

}  // namespace offerdesk::common::i18n
