#pragma once

#include <memory>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/net/authenticated/client.h"

namespace offerdesk::plugin::api {

// What the authenticated client shows, in the user's language and colours: the locale chosen
// from the configuration and the system, and the shared catalogue's two refresh failure texts
// (the login hint names this program as it was invoked).
common::authenticated::Presentation ClientPresentation(common::configuration::Reader& config);

// The authenticated client every request of a command goes through.
// `config` (the command run's) must outlive it.
std::unique_ptr<common::authenticated::RESTClientInterface> NewRESTClient(
    common::configuration::ReadWriter& config);

}  // namespace offerdesk::plugin::api
