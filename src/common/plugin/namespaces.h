#pragma once

#include "common/plugin/plugin.h"

namespace offerdesk::common::plugin {

// The host's "catalog" namespace, in which the catalog plug-in's commands live.
inline const Namespace CatalogNS{"catalog", "Administer the service catalog"};

}  // namespace offerdesk::common::plugin
