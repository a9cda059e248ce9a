#pragma once

namespace offerdesk::plugin::i18n {

// Start-up of the plug-in's catalogue, the first thing the process entry does (before the
// shared catalogue and the command table): reads the configured locale through a core
// configuration store whose errors are ignored, or detects one, loads that locale's plug-in
// catalogue and sets T. Never fails: without a usable catalogue T answers in English.
void InitAtStartup();

}  // namespace offerdesk::plugin::i18n
