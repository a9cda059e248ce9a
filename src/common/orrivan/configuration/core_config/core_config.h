#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::configuration {

struct PluginRepoEntry {
  std::string Name;
  std::string Url;
  bool operator==(const PluginRepoEntry&) const = default;
};

struct QuotaInfo {
  std::string Guid;
  std::string Name;
  int64_t MemoryLimit = 0;
  int64_t InstanceMemoryLimit = 0;
  int32_t RoutesLimit = 0;
  int32_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  int32_t AppInstanceLimit = 0;
  bool operator==(const QuotaInfo&) const = default;
};

struct OrganizationInfo {
  std::string Guid;
  std::string Name;
  QuotaInfo QuotaDefinition;
  bool operator==(const OrganizationInfo&) const = default;
};

struct SpaceInfo {
  std::string Guid;
  std::string Name;
  bool AllowSSH = false;
  bool operator==(const SpaceInfo&) const = default;
};

// Called for every load or save failure of a store. It may raise (the runner's and the
// container's handlers end the run); the message catalogues' handlers ignore the error. It is
// called with no lock of the store held, so it may read the store again; a setter whose load
// failed makes its change only after the handler returned.
using ErrorHandler = std::function<void(const errors::Error&)>;

// Read-only view of the host's core configuration and login state.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual std::string AccessToken() = 0;
  virtual std::string ApiEndpoint() = 0;
  virtual std::string ApiVersion() = 0;
  virtual std::string AuthenticationEndpoint() = 0;
  virtual bool CheckCLIVersionDisabled() = 0;
  virtual std::string CliDownloadPage() = 0;
  virtual std::string CliInfoEndpoint() = 0;
  virtual std::string CliLatestVersion() = 0;
  virtual std::string ColorEnabled() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual int32_t HTTPTimeout() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasOrganization() = 0;
  virtual bool HasSpace() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool IsMinCliVersion(const std::string& version) = 0;
  virtual std::string Locale() = 0;
  virtual std::string LoggregatorEndpoint() = 0;
  virtual std::string MinCliVersion() = 0;
  virtual std::string MinRecommendedCliVersion() = 0;
  virtual OrganizationInfo OrganizationFields() = 0;
  // The first entry whose name equals `name` without regard to letter case.
  virtual std::pair<PluginRepoEntry, bool> PluginRepo(const std::string& name) = 0;
  virtual std::vector<PluginRepoEntry> PluginRepos() = 0;
  virtual std::string RefreshToken() = 0;
  virtual std::string RoutingApiEndpoint() = 0;
  virtual std::string SSHOauthClient() = 0;
  virtual SpaceInfo SpaceFields() = 0;
  virtual std::string Trace() = 0;
  virtual std::string UaaEndpoint() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGuid() = 0;
  virtual std::string Username() = 0;
};

// Read and write access: the Reader operations plus the setters. Every setter rewrites the
// whole file it belongs to.
class ReadWriter : public Reader {
 public:
  virtual void ClearSession() = 0;
  virtual void ReloadCFConfig() = 0;
  virtual void SetAccessToken(const std::string& token) = 0;
  virtual void SetApiEndpoint(const std::string& endpoint) = 0;
  virtual void SetApiVersion(const std::string& version) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  virtual void SetCliDownloadPage(const std::string& url) = 0;
  virtual void SetCliInfoEndpoint(const std::string& url) = 0;
  virtual void SetCliLatestVersion(const std::string& version) = 0;
  virtual void SetColorEnabled(const std::string& enabled) = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual void SetHTTPTimeout(int32_t timeout) = 0;
  virtual void SetLocale(const std::string& locale) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual void SetMinCliVersion(const std::string& version) = 0;
  virtual void SetMinRecommendedCliVersion(const std::string& version) = 0;
  virtual void SetOrganizationFields(const OrganizationInfo& org) = 0;
  virtual void SetPluginRepo(const PluginRepoEntry& repo) = 0;
  virtual void SetRefreshToken(const std::string& token) = 0;
  virtual void SetRoutingApiEndpoint(const std::string& endpoint) = 0;
  virtual void SetSSHOauthClient(const std::string& client) = 0;
  virtual void SetSpaceFields(const SpaceInfo& space) = 0;
  virtual void SetTrace(const std::string& trace) = 0;
  // Both tokens of a renewal in one write: a file with the new access token beside the old,
  // used-up refresh token would leave the next renewal nothing to work with.
  virtual void SetTokens(const std::string& accessToken, const std::string& refreshToken) = 0;
  virtual void SetUaaEndpoint(const std::string& endpoint) = 0;
  virtual void UnSetPluginRepo(const std::string& name) = 0;
};

// The store on the core configuration file ConfigFilePath(), with its login store.
std::unique_ptr<ReadWriter> NewCoreConfig(ErrorHandler error_handler);
// The store on a given core configuration file path. Reads nothing yet. The error handler is
// required: an empty one throws std::invalid_argument.
std::unique_ptr<ReadWriter> NewCoreConfigFromPath(std::string path, ErrorHandler error_handler);

}  // namespace offerdesk::common::configuration
