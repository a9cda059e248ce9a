#include "common/orrivan/configuration/core_config/login_file.h"

#include <string_view>

#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/defaults.h"

namespace offerdesk::common::configuration {
namespace {

using Json = nlohmann::ordered_json;

Json QuotaToJson(const QuotaInfo& quota) {
  Json out = Json::object();
  if (!quota.Guid.empty()) out["guid"] = quota.Guid;
  out["name"] = quota.Name;
  out["memory_limit"] = quota.MemoryLimit;
  out["instance_memory_limit"] = quota.InstanceMemoryLimit;
  out["total_routes"] = quota.RoutesLimit;
  out["total_services"] = quota.ServicesLimit;
  out["non_basic_services_allowed"] = quota.NonBasicServicesAllowed;
  out["app_instance_limit"] = quota.AppInstanceLimit;
  return out;
}

Json OrganizationToJson(const OrganizationInfo& org) {
  Json out = Json::object();
  out["Guid"] = org.Guid;
  out["Name"] = org.Name;
  out["QuotaDefinition"] = QuotaToJson(org.QuotaDefinition);
  return out;
}

Json SpaceToJson(const SpaceInfo& space) {
  Json out = Json::object();
  out["Guid"] = space.Guid;
  out["Name"] = space.Name;
  out["AllowSSH"] = space.AllowSSH;
  return out;
}

void DecodeQuota(const Json& value, FieldDecoder& d, QuotaInfo& quota) {
  constexpr std::string_view kField = "OrganizationFields.QuotaDefinition";
  if (value.is_null()) return;
  if (!value.is_object()) return d.Mismatch(value, kField, "object");
  const std::string prefix = std::string(kField) + ".";
  for (const auto& [key, member] : value.items()) {
    if (EqualFold(key, "guid")) {
      d.String(member, prefix + "guid", quota.Guid);
    } else if (EqualFold(key, "name")) {
      d.String(member, prefix + "name", quota.Name);
    } else if (EqualFold(key, "memory_limit")) {
      d.Int64(member, prefix + "memory_limit", quota.MemoryLimit);
    } else if (EqualFold(key, "instance_memory_limit")) {
      d.Int64(member, prefix + "instance_memory_limit", quota.InstanceMemoryLimit);
    } else if (EqualFold(key, "total_routes")) {
      d.Int32(member, prefix + "total_routes", quota.RoutesLimit);
    } else if (EqualFold(key, "total_services")) {
      d.Int32(member, prefix + "total_services", quota.ServicesLimit);
    } else if (EqualFold(key, "non_basic_services_allowed")) {
      d.Bool(member, prefix + "non_basic_services_allowed", quota.NonBasicServicesAllowed);
    } else if (EqualFold(key, "app_instance_limit")) {
      d.Int32(member, prefix + "app_instance_limit", quota.AppInstanceLimit);
    }
  }
}

void DecodeOrganization(const Json& value, FieldDecoder& d, OrganizationInfo& org) {
  if (value.is_null()) return;
  if (!value.is_object()) return d.Mismatch(value, "OrganizationFields", "object");
  for (const auto& [key, member] : value.items()) {
    if (EqualFold(key, "Guid")) {
      d.String(member, "OrganizationFields.Guid", org.Guid);
    } else if (EqualFold(key, "Name")) {
      d.String(member, "OrganizationFields.Name", org.Name);
    } else if (EqualFold(key, "QuotaDefinition")) {
      DecodeQuota(member, d, org.QuotaDefinition);
    }
  }
}

void DecodeSpace(const Json& value, FieldDecoder& d, SpaceInfo& space) {
  if (value.is_null()) return;
  if (!value.is_object()) return d.Mismatch(value, "SpaceFields", "object");
  for (const auto& [key, member] : value.items()) {
    if (EqualFold(key, "Guid")) {
      d.String(member, "SpaceFields.Guid", space.Guid);
    } else if (EqualFold(key, "Name")) {
      d.String(member, "SpaceFields.Name", space.Name);
    } else if (EqualFold(key, "AllowSSH")) {
      d.Bool(member, "SpaceFields.AllowSSH", space.AllowSSH);
    }
  }
}

bool IsCurrentVersion(const Json& document) {
  const Json* version = nullptr;
  for (const auto& [key, value] : document.items()) {
    if (EqualFold(key, "ConfigVersion")) version = &value;
  }
  return version != nullptr && (version->is_number_integer() || version->is_number_unsigned()) &&
         version->get<int64_t>() == kLoginFileVersion;
}

}  // namespace

LoginData NewDefaultLoginData(bool community_repo) {
  LoginData data;
  if (community_repo) {
    data.PluginRepos.push_back(
        {std::string(kCfCommunityPluginRepoName), std::string(kCfCommunityPluginRepoUrl)});
  }
  return data;
}

nlohmann::ordered_json ToJson(const LoginData& data) {
  Json out = Json::object();
  out["ConfigVersion"] = kLoginFileVersion;
  out["Target"] = data.Target;
  out["ApiVersion"] = data.ApiVersion;
  out["AuthorizationEndpoint"] = data.AuthorizationEndpoint;
  out["LoggregatorEndPoint"] = data.LoggregatorEndPoint;
  out["DopplerEndPoint"] = data.DopplerEndPoint;
  out["UaaEndpoint"] = data.UaaEndpoint;
  out["RoutingApiEndpoint"] = data.RoutingApiEndpoint;
  out["AccessToken"] = data.AccessToken;
  out["SSHOAuthClient"] = data.SSHOAuthClient;
  out["RefreshToken"] = data.RefreshToken;
  out["OrganizationFields"] = OrganizationToJson(data.OrganizationFields);
  out["SpaceFields"] = SpaceToJson(data.SpaceFields);
  out["SSLDisabled"] = data.SSLDisabled;
  out["AsyncTimeout"] = data.AsyncTimeout;
  out["Trace"] = data.Trace;
  out["ColorEnabled"] = data.ColorEnabled;
  out["Locale"] = data.Locale;
  out["PluginRepos"] = PluginReposToJson(data.PluginRepos);
  out["MinCliVersion"] = data.MinCliVersion;
  out["MinRecommendedCliVersion"] = data.MinRecommendedCliVersion;
  for (const auto& [key, value] : data.Other.items()) {
    if (!out.contains(key)) out[key] = value;
  }
  return out;
}

errors::Expected<void> DecodeLoginData(const nlohmann::ordered_json& document, LoginData& data) {
  FieldDecoder d;
  if (document.is_null()) return {};
  if (!document.is_object()) {
    d.MismatchDocument(document, "LoginData");
    return d.Result();
  }
  if (!IsCurrentVersion(document)) return {};
  for (const auto& [key, value] : document.items()) {
    if (EqualFold(key, "ConfigVersion")) {
      continue;
    } else if (EqualFold(key, "Target")) {
      d.String(value, "Target", data.Target);
    } else if (EqualFold(key, "ApiVersion")) {
      d.String(value, "ApiVersion", data.ApiVersion);
    } else if (EqualFold(key, "AuthorizationEndpoint")) {
      d.String(value, "AuthorizationEndpoint", data.AuthorizationEndpoint);
    } else if (EqualFold(key, "LoggregatorEndPoint")) {
      d.String(value, "LoggregatorEndPoint", data.LoggregatorEndPoint);
    } else if (EqualFold(key, "DopplerEndPoint")) {
      d.String(value, "DopplerEndPoint", data.DopplerEndPoint);
    } else if (EqualFold(key, "UaaEndpoint")) {
      d.String(value, "UaaEndpoint", data.UaaEndpoint);
    } else if (EqualFold(key, "RoutingApiEndpoint")) {
      d.String(value, "RoutingApiEndpoint", data.RoutingApiEndpoint);
    } else if (EqualFold(key, "AccessToken")) {
      d.String(value, "AccessToken", data.AccessToken);
    } else if (EqualFold(key, "SSHOAuthClient")) {
      d.String(value, "SSHOAuthClient", data.SSHOAuthClient);
    } else if (EqualFold(key, "RefreshToken")) {
      d.String(value, "RefreshToken", data.RefreshToken);
    } else if (EqualFold(key, "OrganizationFields")) {
      DecodeOrganization(value, d, data.OrganizationFields);
    } else if (EqualFold(key, "SpaceFields")) {
      DecodeSpace(value, d, data.SpaceFields);
    } else if (EqualFold(key, "SSLDisabled")) {
      d.Bool(value, "SSLDisabled", data.SSLDisabled);
    } else if (EqualFold(key, "AsyncTimeout")) {
      d.Uint64(value, "AsyncTimeout", data.AsyncTimeout);
    } else if (EqualFold(key, "Trace")) {
      d.String(value, "Trace", data.Trace);
    } else if (EqualFold(key, "ColorEnabled")) {
      d.String(value, "ColorEnabled", data.ColorEnabled);
    } else if (EqualFold(key, "Locale")) {
      d.String(value, "Locale", data.Locale);
    } else if (EqualFold(key, "PluginRepos")) {
      d.PluginRepos(value, "PluginRepos", data.PluginRepos);
    } else if (EqualFold(key, "MinCliVersion")) {
      d.String(value, "MinCliVersion", data.MinCliVersion);
    } else if (EqualFold(key, "MinRecommendedCliVersion")) {
      d.String(value, "MinRecommendedCliVersion", data.MinRecommendedCliVersion);
    } else {
      data.Other[key] = value;
    }
  }
  return d.Result();
}

}  // namespace offerdesk::common::configuration
