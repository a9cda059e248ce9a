#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::configuration {

// The format version of the login file; a document of any other version reads as empty.
inline constexpr int kLoginFileVersion = 3;

// The login file the host shares with its Cloud Foundry client: endpoints, tokens and the
// targeted organisation and space. The listed members are written in this order after
// "ConfigVersion"; the host owns the file, so members we do not know are kept and written
// back after them.
struct LoginData {
  std::string Target;
  std::string ApiVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndPoint;
  std::string DopplerEndPoint;
  std::string UaaEndpoint;
  std::string RoutingApiEndpoint;
  std::string AccessToken;
  std::string SSHOAuthClient;
  std::string RefreshToken;
  OrganizationInfo OrganizationFields;
  SpaceInfo SpaceFields;
  bool SSLDisabled = false;
  uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::vector<PluginRepoEntry> PluginRepos;
  std::string MinCliVersion;
  std::string MinRecommendedCliVersion;
  // Members of the file that are not listed above, in the order they were read.
  nlohmann::ordered_json Other = nlohmann::ordered_json::object();
  bool operator==(const LoginData&) const = default;
};

// The document a login file starts as: empty values; with `community_repo` the Cloud Foundry
// community's plug-in repository as its one repository.
LoginData NewDefaultLoginData(bool community_repo);

// The file's JSON object: "ConfigVersion" 3, the listed members, then the others.
nlohmann::ordered_json ToJson(const LoginData& data);

// Fills `data` from a decoded file. A document whose "ConfigVersion" is not 3 leaves `data`
// as it is and is no error. Keys match without regard to letter case; a value of the wrong
// type is reported while the other members still decode.
errors::Expected<void> DecodeLoginData(const nlohmann::ordered_json& document, LoginData& data);

}  // namespace offerdesk::common::configuration
