#pragma once

namespace offerdesk::common::i18n {

// Start-up of the shared catalogue, called by the process entry after the plug-in's catalogue
// (so this catalogue's text wins for an ID in both): reads the configured locale through a core
// configuration store whose errors are ignored, or detects one, loads that locale's shared
// catalogue and binds T. Never fails: without a usable catalogue T answers in English.
void InitAtStartup();

}  // namespace offerdesk::common::i18n
