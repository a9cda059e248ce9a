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
  std::string value = helpers::Getenv(variable);
  return value.empty() ? configured : value;
}

class PluginContextImpl : public PluginContext {
 public:
  PluginContextImpl(std::shared_ptr<configuration::ReadWriter> coreConfig,
                    std::unique_ptr<plugin::PluginConfig> pluginConfig, std::string pluginPath,
                    std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher)
      : coreConfig_(std::move(coreConfig)),
        pluginConfig_(std::move(pluginConfig)),
        pluginPath_(std::move(pluginPath)),
        tokenRefresher_(std::move(tokenRefresher)) {}

  std::string AccessToken() override { return coreConfig_->AccessToken(); }
  std::string ApiEndpoint() override { return coreConfig_->ApiEndpoint(); }
  std::string ApiVersion() override { return coreConfig_->ApiVersion(); }
  std::string AuthenticationEndpoint() override { return coreConfig_->AuthenticationEndpoint(); }
  std::string ColorEnabled() override {
    return getFromEnvOrConfig(terminal::kColorEnvironmentVariable, coreConfig_->ColorEnabled());
  }
  Organization CurrentOrg() override { return coreConfig_->OrganizationFields(); }
  Space CurrentSpace() override { return coreConfig_->SpaceFields(); }
  std::string DopplerEndpoint() override { return coreConfig_->DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return coreConfig_->HasAPIEndpoint(); }
  bool HasOrganization() override { return coreConfig_->HasOrganization(); }
  bool HasSpace() override { return coreConfig_->HasSpace(); }
  bool IsLoggedIn() override { return coreConfig_->IsLoggedIn(); }
  std::string Locale() override { return coreConfig_->Locale(); }
  std::string LoggregatorEndpoint() override { return coreConfig_->LoggregatorEndpoint(); }
  plugin::PluginConfig& PluginConfig() override { return *pluginConfig_; }
  std::string PluginDirectory() override { return pluginPath_; }

  errors::Expected<std::string> TokenRefresh() override {
    return token_refresher::RefreshStoredTokens(*tokenRefresher_, *coreConfig_);
  }

  std::string Trace() override {
    return getFromEnvOrConfig(trace::kTraceEnvironmentVariable, coreConfig_->Trace());
  }
  std::string UaaEndpoint() override { return coreConfig_->UaaEndpoint(); }
  std::string UserEmail() override { return coreConfig_->UserEmail(); }
  std::string UserGuid() override { return coreConfig_->UserGuid(); }
  std::string Username() override { return coreConfig_->Username(); }

 private:
  std::shared_ptr<configuration::ReadWriter> coreConfig_;
  std::unique_ptr<plugin::PluginConfig> pluginConfig_;
  std::string pluginPath_;
  std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher_;
};

}  // namespace

std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                std::shared_ptr<configuration::ReadWriter> core_config) {
  auto refresher = token_refresher::NewUaaTokenRefresher(core_config->UaaEndpoint());
  return NewPluginContext(plugin_name, std::move(core_config), std::move(refresher));
}

std::unique_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                std::shared_ptr<configuration::ReadWriter> core_config,
                                                std::unique_ptr<token_refresher::TokenRefresher> refresher) {
  std::string path = configuration::PluginDir(plugin_name);
  auto plugin_config = NewPluginConfig(configuration::JoinPath({path, "config.json"}));
  return std::make_unique<PluginContextImpl>(std::move(core_config), std::move(plugin_config),
                                             std::move(path), std::move(refresher));
}

}  // namespace offerdesk::common::plugin
