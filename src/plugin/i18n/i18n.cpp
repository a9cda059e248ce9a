#include "plugin/i18n/i18n.h"

#include <filesystem>

#include <fmt/format.h>

#include "common/helpers/ascii.h"
#include "plugin/i18n/embedded_catalogues.h"

namespace offerdesk::plugin::i18n {

constinit TranslateFunc T;

namespace {

std::string Separator() {
  return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
}

}  // namespace

std::string normailizeLocale(std::string_view locale) {
  std::string text(locale);
  if (auto hyphen = text.find('-'); hyphen != std::string::npos) text[hyphen] = '_';
  return common::helpers::ToLowerASCII(text);
}

std::string supportedLocale(std::string_view locale) {
  const std::string normalized = normailizeLocale(locale);
  for (std::string_view supported : SUPPORTED_LOCALES) {
    if (common::helpers::EqualFold(supported, normalized)) return std::string(supported);
  }
  if (normalized == "zh_cn" || normalized == "zh_sg") return "zh_Hans";
  if (normalized == "zh_hk" || normalized == "zh_tw") return "zh_Hant";
  return "";
}

std::string defaultLocaleForLang(std::string_view language) {
  return common::i18n::defaultLocaleForLang(language);
}

const std::string& resourcePath() {
  static const std::string path = "plugin" + Separator() + "i18n" + Separator() + "resources";
  return path;
}

common::errors::Expected<std::string> Asset(std::string_view name) {
  return common::i18n::FindAsset(EmbeddedCatalogues(), name);
}

common::errors::Expected<void> loadFromAsset(const std::string& locale) {
  const std::string file_name = locale + ".all.json";
  auto bytes = Asset(resourcePath() + Separator() + file_name);
  if (!bytes) return common::errors::Fail(bytes.error());
  auto added = common::i18n::Translations().AddCatalogue(locale, *bytes);
  if (!added) {
    return common::errors::Fail(common::errors::Error::Wrap(
        fmt::format("{}: {}", file_name, added.error().Message()), added.error()));
  }
  return {};
}

common::errors::Expected<TranslateFunc> initWithLocale(const std::string& locale) {
  auto loaded = loadFromAsset(locale);
  if (!loaded) return common::errors::Fail(loaded.error());
  return TranslateFunc(common::i18n::Translations(), locale);
}

TranslateFunc Init(common::configuration::Reader& config, detection::Detector& detector) {
  std::string locale = config.Locale();
  if (locale.empty() || !common::i18n::isEmbeddedLocale(locale)) {
    locale = supportedLocale(detector.DetectLocale());
    if (locale.empty()) locale = defaultLocaleForLang(detector.DetectLanguage());
    if (locale.empty()) locale = "en_US";
  }
  auto translate = initWithLocale(locale);
  // Bound to a locale with nothing loaded, T would leave placeholders unfilled; plain English
  // reads better.
  return translate ? *translate : TranslateFunc();
}

}  // namespace offerdesk::plugin::i18n
