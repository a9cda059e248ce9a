#pragma once

#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/i18n/translation_store.h"

// The plug-in's message catalogue: every text the plug-in shows goes through T, looked up by
// its English wording in the catalogue of the locale chosen at start-up. Only the catalogues
// are the plug-in's own; choosing the locale and loading are the shared library's.
namespace offerdesk::plugin::i18n {

using common::i18n::TemplateValues;
using common::i18n::TranslateFunc;

// The plug-in's translation function: T("Deleting service broker '{{.ServiceBrokerName}}'...",
// {{"ServiceBrokerName", name}}). Bound at start-up; until then it answers in English.
extern constinit TranslateFunc T;

// The plug-in's catalogues, "plugin/i18n/resources/<locale>.all.json".
const common::i18n::CatalogueSet& PluginCatalogues();

}  // namespace offerdesk::plugin::i18n
