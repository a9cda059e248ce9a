#pragma once

#include <string>
#include <string_view>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/i18n/translation_store.h"
#include "plugin/i18n/detection/detector.h"

// The plug-in's message catalogue: every text the plug-in shows goes through T, looked up by
// its English wording in the catalogue of the locale chosen at start-up.
namespace offerdesk::plugin::i18n {

using common::i18n::SUPPORTED_LOCALES;
using common::i18n::TemplateValues;
using common::i18n::TranslateFunc;

// The plug-in's translation function: T("Deleting service broker '{{.ServiceBrokerName}}'...",
// {{"ServiceBrokerName", name}}). Set at start-up (T = Init(...)); until then it answers in
// English.
extern constinit TranslateFunc T;

// Chooses the locale and returns the function bound to it: the configured locale as stored when
// it names an embedded catalogue; otherwise supportedLocale(DetectLocale()), else
// defaultLocaleForLang(DetectLanguage()), else "en_US". A configured locale with no catalogue
// (fr-FR, fr_fr, xx_YY) falls back to detection rather than stopping the program. The choice is
// the shared library's Locale(). Never fails: if the chosen catalogue cannot be loaded (a broken
// build) the function answers in English.
TranslateFunc Init(common::configuration::Reader& config, detection::Detector& detector);

// Loads the plug-in catalogue of `locale` and returns the function bound to it.
common::errors::Expected<TranslateFunc> initWithLocale(const std::string& locale);

// Loads the plug-in catalogue of `locale` ("<locale>.all.json" under resourcePath()) into the
// translation store. A locale without a catalogue gives "Asset <name> not found".
common::errors::Expected<void> loadFromAsset(const std::string& locale);

// The SUPPORTED_LOCALES entry equal to normailizeLocale(locale) ignoring case; else zh_Hans for
// zh_cn and zh_sg, zh_Hant for zh_hk and zh_tw; else empty.
std::string supportedLocale(std::string_view locale);

// The first "-" becomes "_", and the whole is lower-cased.
std::string normailizeLocale(std::string_view locale);

// The first SUPPORTED_LOCALES entry of a two-letter language (any case), else empty.
std::string defaultLocaleForLang(std::string_view language);

// The catalogue folder inside the embedded assets, joined with the platform's separator.
const std::string& resourcePath();

// An embedded plug-in catalogue by asset name ("plugin/i18n/resources/en_US.all.json"; see
// common::i18n::FindAsset for the backslash rule and the errors).
common::errors::Expected<std::string> Asset(std::string_view name);

}  // namespace offerdesk::plugin::i18n
