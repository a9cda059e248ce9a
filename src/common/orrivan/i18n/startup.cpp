/*
 * Builds a configuration and a system detector that last only for this call, runs Init once and
 * returns the bound function, which keeps just the store pointer and the locale string.
 */
#include "common/orrivan/i18n/startup.h"

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/i18n/detection/detector.h"

namespace offerdesk::common::i18n {

TranslateFunc InitAtStartup(const CatalogueSet& set) {
  auto config = configuration::NewCoreConfig([](const errors::Error&) {});
  detection::SystemLocaleDetector detector;
  return Init(set, *config, detector);
}

}  // namespace offerdesk::common::i18n
