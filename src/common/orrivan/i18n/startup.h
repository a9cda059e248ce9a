#pragma once

#include "common/orrivan/i18n/i18n.h"

namespace offerdesk::common::i18n {

// Start-up of one set of catalogues: reads the configured locale through a core configuration
// store whose errors are ignored (an unreadable file just means "no locale set"), or detects
// one, loads that locale's catalogue of the set and returns the function bound to it. Never
// fails: without a usable catalogue the function answers in English. The process entry calls
// it for the plug-in's set first and the shared set second, so the shared text wins for an ID
// in both.
TranslateFunc InitAtStartup(const CatalogueSet& set);

}  // namespace offerdesk::common::i18n
