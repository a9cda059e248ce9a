#pragma once

#include <string>

namespace offerdesk::common::i18n::detection {

// Tells the user's locale as the operating system knows it.
class Detector {
 public:
  virtual ~Detector() = default;
  // The language part of DetectLocale(), such as "de"; empty when the system cannot tell.
  virtual std::string DetectLanguage() = 0;
  // Language and region joined by "-" or "_", such as "de-DE" or "de_DE"; empty when the
  // system cannot tell.
  virtual std::string DetectLocale() = 0;
};

// The Detector over the operating system's settings: on Windows the user's locale name (the
// system's when the user has none); elsewhere the first non-empty of LC_ALL, LC_MESSAGES and
// LANG without its ".encoding" and "@modifier" parts, where "C" and "POSIX" tell nothing.
class SystemLocaleDetector : public Detector {
 public:
  std::string DetectLanguage() override;
  std::string DetectLocale() override;
};

// The language part of a locale name: everything before the first "-" or "_".
std::string LanguageOf(const std::string& locale);

}  // namespace offerdesk::common::i18n::detection
