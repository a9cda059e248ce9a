#pragma once

#include <span>

#include "common/orrivan/i18n/embedded_asset.h"

namespace offerdesk::plugin::i18n {

// The plug-in's catalogues, "plugin/i18n/resources/<locale>.all.json". Defined by a source
// generated at build time from the catalogue folder.
std::span<const common::i18n::EmbeddedAsset> EmbeddedCatalogues();

}  // namespace offerdesk::plugin::i18n
