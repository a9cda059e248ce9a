/*
 * Defines the plug-in's translation function and its catalogue set, named "plugin" and backed by
 * the embedded catalogues.
 */
#include "plugin/i18n/i18n.h"

#include "plugin/i18n/embedded_catalogues.h"

namespace offerdesk::plugin::i18n {

constinit TranslateFunc T;

const common::i18n::CatalogueSet& PluginCatalogues() {
  static constexpr common::i18n::CatalogueSet kPlugin{"plugin", &EmbeddedCatalogues};
  return kPlugin;
}

}  // namespace offerdesk::plugin::i18n
