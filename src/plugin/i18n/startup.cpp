#include "plugin/i18n/startup.h"

#include "common/orrivan/configuration/core_config/core_config.h"
#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::i18n {

void InitAtStartup() {
  // A configuration that cannot be read just means "no locale set": detection decides.
  auto config = common::configuration::NewCoreConfig([](const common::errors::Error&) {});
  detection::SystemLocaleDetector detector;
  T = Init(*config, detector);
}

}  // namespace offerdesk::plugin::i18n
