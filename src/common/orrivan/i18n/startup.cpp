#include "common/orrivan/i18n/startup.h"

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/i18n/detection/detector.h"
#include "common/orrivan/i18n/i18n.h"

namespace offerdesk::common::i18n {

void InitAtStartup() {
  // A configuration that cannot be read just means "no locale set": detection decides.
  auto config = configuration::NewCoreConfig([](const errors::Error&) {});
  detection::SystemLocaleDetector detector;
  // A failure here means a broken build; T then answers in English, which is all we can do.
  (void)Init(*config, detector);
}

}  // namespace offerdesk::common::i18n
