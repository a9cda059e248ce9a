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
  if (std::string detected = normalize(detector.DetectLocale()); isSupported(detected)) {
    return detected;
  }
  if (std::string by_language = defaultLocaleForLang(detector.DetectLanguage()); !by_language.empty()) {
    return by_language;
  }
  return "en_US";
}

const std::string& resourcePath() {
  static const std::string path = [] {
    const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
    return "orrivan" + separator + "i18n" + separator + "resources";
  }();
  return path;
}

errors::Expected<std::string> Asset(std::string_view name) { return FindAsset(EmbeddedCatalogues(), name); }

errors::Expected<void> loadFromAsset(const std::string& locale) {
  const std::string file_name = locale + ".all.json";
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  auto bytes = Asset(resourcePath() + separator + file_name);
  if (!bytes) return errors::Fail(bytes.error());
  auto added = Translations().AddCatalogue(locale, *bytes);
  if (!added) {
    return errors::Fail(
        errors::Error::Wrap(fmt::format("{}: {}", file_name, added.error().Message()), added.error()));
  }
  return {};
}

errors::Expected<void> InitWithLocale(const std::string& locale) {
  auto loaded = loadFromAsset(locale);
  if (!loaded) return loaded;
  T = TranslateFunc(Translations(), locale);
  return {};
}

errors::Expected<void> Init(configuration::Reader& config, detection::Detector& detector) {
  const std::string locale = Locale(config, detector);
  auto loaded = InitWithLocale(locale);
  // Bound to a locale with nothing loaded, T would leave placeholders unfilled; plain English
  // reads better.
  if (!loaded) T = TranslateFunc();
  return loaded;
}

}  // namespace offerdesk::common::i18n
