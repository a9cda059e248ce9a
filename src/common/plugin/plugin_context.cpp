#include "common/plugin/plugin_context.h"

#include <cstdlib>

#include "common/orrivan/configuration/config_helpers/helpers.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/token_refresher/uaa_token_refresher.h"
#include "common/orrivan/trace/logger.h"
#include "common/plugin/plugin_config.h"

namespace offerdesk::common::plugin {
namespace {

// The variable's value when it is non-empty, the configured value otherwise.
std::string getFromEnvOrConfig(const char* variable, const std::string& configured) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? std::string(value) : configured;
}

class pluginContext : public PluginContext {
 public:
  pluginContext(std::shared_ptr<configuration::ReadWriter> coreConfig, std::unique_ptr<plugin::PluginConfig> pluginConfig,
                std::string pluginPath, std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher)
      : coreConfig(std::move(coreConfig)),
        pluginConfig(std::move(pluginConfig)),
        pluginPath(std::move(pluginPath)),
        tokenRefresher(std::move(tokenRefresher)) {}

  std::string AccessToken() override { return coreConfig->AccessToken(); }
  std::string ApiEndpoint() override { return coreConfig->ApiEndpoint(); }
  std::string ApiVersion() override { return coreConfig->ApiVersion(); }
  std::string AuthenticationEndpoint() override { return coreConfig->AuthenticationEndpoint(); }
  std::string ColorEnabled() override {
    return getFromEnvOrConfig(std::string(terminal::kColorEnvironmentVariable).c_str(),
                              coreConfig->ColorEnabled());
  }
  Organization CurrentOrg() override { return coreConfig->OrganizationFields(); }
  Space CurrentSpace() override { return coreConfig->SpaceFields(); }
  std::string DopplerEndpoint() override { return coreConfig->DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return coreConfig->HasAPIEndpoint(); }
  bool HasOrganization() override { return coreConfig->HasOrganization(); }
  bool HasSpace() override { return coreConfig->HasSpace(); }
  bool IsLoggedIn() override { return coreConfig->IsLoggedIn(); }
  std::string Locale() override { return coreConfig->Locale(); }
  std::string LoggregatorEndpoint() override { return coreConfig->LoggregatorEndpoint(); }
  plugin::PluginConfig& PluginConfig() override { return *pluginConfig; }
  std::string PluginDirectory() override { return pluginPath; }

  errors::Expected<std::string> TokenRefresh() override {
    auto tokens = tokenRefresher->Refresh(coreConfig->RefreshToken());
    if (!tokens) return std::unexpected(tokens.error());
    coreConfig->SetAccessToken(tokens->accessToken);
    coreConfig->SetRefreshToken(tokens->refreshToken);
    return tokens->accessToken;
  }

  std::string Trace() override {
    return getFromEnvOrConfig(std::string(trace::kTraceEnvironmentVariable).c_str(), coreConfig->Trace());
  }
  std::string UaaEndpoint() override { return coreConfig->UaaEndpoint(); }
  std::string UserEmail() override { return coreConfig->UserEmail(); }
  std::string UserGuid() override { return coreConfig->UserGuid(); }
  std::string Username() override { return coreConfig->Username(); }

 private:
  std::shared_ptr<configuration::ReadWriter> coreConfig;
  std::unique_ptr<plugin::PluginConfig> pluginConfig;
  std::string pluginPath;
  std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher;
};

}  // namespace

std::shared_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                std::shared_ptr<configuration::ReadWriter> core_config) {
  auto refresher = token_refresher::NewUaaTokenRefresher(core_config->UaaEndpoint());
  return NewPluginContext(plugin_name, std::move(core_config), std::move(refresher));
}

std::shared_ptr<PluginContext> NewPluginContext(const std::string& plugin_name,
                                                std::shared_ptr<configuration::ReadWriter> core_config,
                                                std::unique_ptr<token_refresher::TokenRefresher> refresher) {
  std::string path = configuration::PluginDir(plugin_name);
  auto plugin_config = NewPluginConfig(configuration::JoinPath({path, "config.json"}));
  return std::make_shared<pluginContext>(std::move(core_config), std::move(plugin_config), std::move(path),
                                         std::move(refresher));
}

}  // namespace offerdesk::common::plugin
