/*
 * Builds the plug-in's context. PluginContextImpl answers each host question by asking the
 * borrowed core configuration at call time, except colour and trace, which a non-empty environment
 * variable overrides. It owns the plug-in's key/value store and a token refresher. The factories
 * take the plug-in's directory from its registered name and put config.json in it. When no
 * refresher is given, they make one for the configured authorisation endpoint.
 */
#include "common/plugin/plugin_context.h"

#include "common/helpers/environment.h"
#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/token_refresher/uaa_token_refresher.h"
#include "common/orrivan/trace/logger.h"
#include "common/plugin/plugin_config.h"

namespace offerdesk::common::plugin {
namespace {

// The variable's value when it is non-empty, the configured value otherwise.
std::string getFromEnvOrConfig(std::string_view variable, const std::string& configured) {
  // A variable set to the empty string counts as absent. With the variable "" and a configured
  // "true" the result is "true"; with the variable "false" it is "false" whatever is configured.
  std::string value = helpers::Getenv(variable);
  return value.empty() ? configured : value;
}

// Holds no copies of host values, so a change made through the core configuration shows at the
// next getter call. The core configuration is borrowed, while the plug-in store and the refresher
// are owned and end with the context.
class PluginContextImpl : public PluginContext {
 public:
  PluginContextImpl(configuration::ReadWriter& coreConfig, std::unique_ptr<plugin::PluginConfig> pluginConfig,
                    std::string pluginPath, std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher)
      : core_config_(coreConfig),
        plugin_config_(std::move(pluginConfig)),
        plugin_path_(std::move(pluginPath)),
        token_refresher_(std::move(tokenRefresher)) {}

  std::string AccessToken() override { return core_config_.AccessToken(); }
  std::string ApiEndpoint() override { return core_config_.ApiEndpoint(); }
  std::string ApiVersion() override { return core_config_.ApiVersion(); }
  std::string AuthenticationEndpoint() override { return core_config_.AuthenticationEndpoint(); }
  std::string ColorEnabled() override {
    return getFromEnvOrConfig(terminal::kColorEnvironmentVariable, core_config_.ColorEnabled());
  }
  Organization CurrentOrg() override { return core_config_.OrganizationFields(); }
  Space CurrentSpace() override { return core_config_.SpaceFields(); }
  std::string DopplerEndpoint() override { return core_config_.DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return core_config_.HasAPIEndpoint(); }
  bool HasOrganization() override { return core_config_.HasOrganization(); }
  bool HasSpace() override { return core_config_.HasSpace(); }
  bool IsLoggedIn() override { return core_config_.IsLoggedIn(); }
  std::string Locale() override { return core_config_.Locale(); }
  std::string LoggregatorEndpoint() override { return core_config_.LoggregatorEndpoint(); }
  // Hands out a reference to the owned store, valid only while this context lives; the store's
  // file is not read until its first Get or Set.
  plugin::PluginConfig& PluginConfig() override { return *plugin_config_; }
  std::string PluginDirectory() override { return plugin_path_; }

  // The refresher is given the same core configuration the getters read from.
  errors::Expected<std::string> TokenRefresh() override {
    return token_refresher::RefreshStoredTokens(*token_refresher_, core_config_);
  }

  std::string Trace() override {
    return getFromEnvOrConfig(trace::kTraceEnvironmentVariable, core_config_.Trace());
  }
  std::string UaaEndpoint() override { return core_config_.UaaEndpoint(); }
  std::string UserEmail() override { return core_config_.UserEmail(); }
  std::string UserGuid() override { return core_config_.UserGuid(); }
  std::string Username() override { return core_config_.Username(); }

 private:
  // A reference, so the caller must keep the configuration alive for the context's whole life.
  configuration::ReadWriter& core_config_;
  std::unique_ptr<plugin::PluginConfig> plugin_config_;
  std::string plugin_path_;
  std::unique_ptr<token_refresher::TokenRefresher> token_refresher_;
};

}  // namespace

std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                configuration::ReadWriter& core_config) {
  // The authorisation endpoint is read once, here, when the refresher is made, not at each
  // refresh.
  auto refresher = token_refresher::NewUaaTokenRefresher(core_config.UaaEndpoint());
  return NewPluginContext(plugin_name, core_config, std::move(refresher));
}

std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                configuration::ReadWriter& core_config,
                                                std::unique_ptr<token_refresher::TokenRefresher> refresher) {
  // One directory serves both PluginDirectory and the store's file. JoinPath uses path on the next
  // statement before it is moved into the context.
  std::string path = configuration::PluginDir(plugin_name);
  // Making the store reads nothing, so a missing or malformed config.json shows only at the
  // store's first Get or Set.
  auto plugin_config = NewPluginConfig(configuration::JoinPath({path, "config.json"}));
  return std::make_unique<PluginContextImpl>(core_config, std::move(plugin_config), std::move(path),
                                             std::move(refresher));
}

}  // namespace offerdesk::common::plugin
