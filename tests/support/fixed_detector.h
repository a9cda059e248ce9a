#pragma once

#include <string>
#include <utility>

#include "common/orrivan/i18n/detection/detector.h"

namespace offerdesk::testing {

// A locale detector for unit tests that "detects" the locale and language it was given.
struct FixedDetector : common::i18n::detection::Detector {
  FixedDetector(std::string locale, std::string language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() override { return language_; }
  std::string DetectLocale() override { return locale_; }
  std::string locale_, language_;
};

}  // namespace offerdesk::testing
