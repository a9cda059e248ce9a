#pragma once

#include <memory>
#include <string>

#include "common/orrivan/configuration/config_helpers/login_guards.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::token_refresher {
class TokenRefresher;
}

namespace offerdesk::common::plugin {

class PluginConfig;

using Organization = configuration::OrganizationInfo;
using Space = configuration::SpaceInfo;

// The plug-in's view of its host: endpoints, tokens, user, organisation and space, settings,
// its own directory and configuration, and a token refresh. Every host value is read from the
// core configuration store when asked.
class PluginContext : public configuration::ConfigChecker {
 public:
  virtual std::string AccessToken() = 0;
  virtual std::string ApiEndpoint() = 0;
  virtual std::string ApiVersion() = 0;
  virtual std::string AuthenticationEndpoint() = 0;
  // ORRIVAN_COLOR when set and non-empty, else the configured colour setting.
  virtual std::string ColorEnabled() = 0;
  virtual Organization CurrentOrg() = 0;
  virtual Space CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual std::string Locale() = 0;
  virtual std::string LoggregatorEndpoint() = 0;
  // The plug-in's own key/value configuration (loaded on first use).
  virtual plugin::PluginConfig& PluginConfig() = 0;
  virtual std::string PluginDirectory() = 0;
  // Exchanges the stored refresh token for new tokens and stores both; returns the new access
  // token. On failure nothing is stored.
  virtual errors::Expected<std::string> TokenRefresh() = 0;
  // ORRIVAN_TRACE when set and non-empty, else the configured trace setting.
  virtual std::string Trace() = 0;
  virtual std::string UaaEndpoint() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGuid() = 0;
  virtual std::string Username() = 0;
};

// The context of the plug-in registered as `plugin_name`, over the given core configuration,
// which it borrows: the configuration outlives the context. Reads the authorisation server
// endpoint at once, for the token refresher.
std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                configuration::ReadWriter& core_config);
// The same with a given token refresher (tests give a fake one).
std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                configuration::ReadWriter& core_config,
                                                std::unique_ptr<token_refresher::TokenRefresher> refresher);

}  // namespace offerdesk::common::plugin
