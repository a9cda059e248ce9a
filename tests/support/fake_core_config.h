#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/orrivan/configuration/core_config/core_config.h"

namespace offerdesk::testing {

// An in-memory core configuration for unit tests: every value is a public field, getters
// return it and setters change it; no file is read or written. The derived answers follow the
// real store's rules (HasAPIEndpoint needs endpoint and version, IsLoggedIn an access token,
// HasOrganization/HasSpace a GUID and a name, PluginRepo ignores letter case).
class FakeCoreConfig : public common::configuration::ReadWriter {
 public:
  // Core configuration file.
  std::string cli_info_endpoint;
  std::string cli_download_page;
  std::string cli_latest_version;
  std::string min_cli_version;
  std::string min_recommended_cli_version;
  std::vector<common::configuration::PluginRepoEntry> plugin_repos;
  std::string locale;
  std::string trace;
  std::string color_enabled;
  int32_t http_timeout = 0;
  bool check_cli_version_disabled = false;
  // What IsMinCliVersion answers, whatever the version asked about.
  bool is_min_cli_version = true;

  // Login state.
  std::string api_endpoint;
  std::string api_version;
  std::string authentication_endpoint;
  std::string loggregator_endpoint;
  std::string doppler_endpoint;
  std::string uaa_endpoint;
  std::string routing_api_endpoint;
  std::string ssh_oauth_client;
  std::string access_token;  // as sent in the Authorization header: "bearer <token>"
  std::string refresh_token;
  common::configuration::OrganizationInfo organization_fields;
  common::configuration::SpaceInfo space_fields;
  std::string username;
  std::string user_email;
  std::string user_guid;

  // How often the operations without a value of their own ran.
  int clear_session_calls = 0;
  int reload_cf_config_calls = 0;

  // Reader.
  std::string AccessToken() override { return access_token; }
  std::string ApiEndpoint() override { return api_endpoint; }
  std::string ApiVersion() override { return api_version; }
  std::string AuthenticationEndpoint() override { return authentication_endpoint; }
  bool CheckCLIVersionDisabled() override { return check_cli_version_disabled; }
  std::string CliDownloadPage() override { return cli_download_page; }
  std::string CliInfoEndpoint() override { return cli_info_endpoint; }
  std::string CliLatestVersion() override { return cli_latest_version; }
  std::string ColorEnabled() override { return color_enabled; }
  std::string DopplerEndpoint() override { return doppler_endpoint; }
  int32_t HTTPTimeout() override { return http_timeout; }
  bool HasAPIEndpoint() override { return !api_endpoint.empty() && !api_version.empty(); }
  bool HasOrganization() override {
    return !organization_fields.Guid.empty() && !organization_fields.Name.empty();
  }
  bool HasSpace() override { return !space_fields.Guid.empty() && !space_fields.Name.empty(); }
  bool IsLoggedIn() override { return !access_token.empty(); }
  bool IsMinCliVersion(const std::string& version) override;
  std::string Locale() override { return locale; }
  std::string LoggregatorEndpoint() override { return loggregator_endpoint; }
  std::string MinCliVersion() override { return min_cli_version; }
  std::string MinRecommendedCliVersion() override { return min_recommended_cli_version; }
  common::configuration::OrganizationInfo OrganizationFields() override { return organization_fields; }
  std::pair<common::configuration::PluginRepoEntry, bool> PluginRepo(const std::string& name) override;
  std::vector<common::configuration::PluginRepoEntry> PluginRepos() override { return plugin_repos; }
  std::string RefreshToken() override { return refresh_token; }
  std::string RoutingApiEndpoint() override { return routing_api_endpoint; }
  std::string SSHOauthClient() override { return ssh_oauth_client; }
  common::configuration::SpaceInfo SpaceFields() override { return space_fields; }
  std::string Trace() override { return trace; }
  std::string UaaEndpoint() override { return uaa_endpoint; }
  std::string UserEmail() override { return user_email; }
  std::string UserGuid() override { return user_guid; }
  std::string Username() override { return username; }

  // ReadWriter.
  // Empties the tokens, the organisation and the space; the endpoints stay.
  void ClearSession() override;
  void ReloadCFConfig() override { ++reload_cf_config_calls; }
  void SetAccessToken(const std::string& token) override { access_token = token; }
  void SetApiEndpoint(const std::string& endpoint) override { api_endpoint = endpoint; }
  void SetApiVersion(const std::string& version) override { api_version = version; }
  void SetAuthenticationEndpoint(const std::string& endpoint) override { authentication_endpoint = endpoint; }
  void SetCheckCLIVersionDisabled(bool disabled) override { check_cli_version_disabled = disabled; }
  void SetCliDownloadPage(const std::string& url) override { cli_download_page = url; }
  void SetCliInfoEndpoint(const std::string& url) override { cli_info_endpoint = url; }
  void SetCliLatestVersion(const std::string& version) override { cli_latest_version = version; }
  void SetColorEnabled(const std::string& enabled) override { color_enabled = enabled; }
  void SetDopplerEndpoint(const std::string& endpoint) override { doppler_endpoint = endpoint; }
  void SetHTTPTimeout(int32_t timeout) override { http_timeout = timeout; }
  void SetLocale(const std::string& value) override { locale = value; }
  void SetLoggregatorEndpoint(const std::string& endpoint) override { loggregator_endpoint = endpoint; }
  void SetMinCliVersion(const std::string& version) override { min_cli_version = version; }
  void SetMinRecommendedCliVersion(const std::string& version) override {
    min_recommended_cli_version = version;
  }
  void SetOrganizationFields(const common::configuration::OrganizationInfo& org) override {
    organization_fields = org;
  }
  // Appends, like the real store, without looking for an entry of the same name.
  void SetPluginRepo(const common::configuration::PluginRepoEntry& repo) override {
    plugin_repos.push_back(repo);
  }
  void SetRefreshToken(const std::string& token) override { refresh_token = token; }
  void SetTokens(const std::string& accessToken, const std::string& refreshToken) override {
    access_token = accessToken;
    refresh_token = refreshToken;
  }
  void SetRoutingApiEndpoint(const std::string& endpoint) override { routing_api_endpoint = endpoint; }
  void SetSSHOauthClient(const std::string& client) override { ssh_oauth_client = client; }
  void SetSpaceFields(const common::configuration::SpaceInfo& space) override { space_fields = space; }
  void SetTrace(const std::string& value) override { trace = value; }
  void SetUaaEndpoint(const std::string& endpoint) override { uaa_endpoint = endpoint; }
  // Removes the first entry whose name matches without regard to letter case.
  void UnSetPluginRepo(const std::string& name) override;
};

}  // namespace offerdesk::testing
