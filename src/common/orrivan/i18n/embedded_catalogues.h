#pragma once

#include <span>

#include "common/orrivan/i18n/embedded_asset.h"

namespace offerdesk::common::i18n {

// The shared library's catalogues, "orrivan/i18n/resources/<locale>.all.json". Defined by a
// source generated at build time from the catalogue folder.
std::span<const EmbeddedAsset> EmbeddedCatalogues();

}  // namespace offerdesk::common::i18n
