#pragma once

#include <string>
#include <string_view>

#include "common/plugin/plugin.h"

namespace offerdesk::common::plugin {

// The name of the host's "catalog" namespace, in which the catalog plug-in's commands live.
inline constexpr std::string_view kCatalogNS = "catalog";

// The namespace itself, as the host describes it.
inline const Namespace CatalogNS{std::string(kCatalogNS), "Administer the service catalog"};

}  // namespace offerdesk::common::plugin
