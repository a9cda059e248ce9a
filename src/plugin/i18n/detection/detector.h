#pragma once

#include "common/orrivan/i18n/detection/detector.h"

namespace offerdesk::plugin::i18n::detection {

// The plug-in chooses its locale with the shared library's detector, so that both catalogues
// are loaded for the same locale.
using common::i18n::detection::Detector;
using common::i18n::detection::SystemLocaleDetector;

}  // namespace offerdesk::plugin::i18n::detection
