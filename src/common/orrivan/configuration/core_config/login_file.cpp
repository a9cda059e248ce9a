/*
 * Gives the login record and its nested organisation, quota and space records their field tables,
 * which the generic walkers in field_table.h use. ToJson writes "ConfigVersion", then the table
 * members, then the preserved unknown members. DecodeLoginData accepts only an object of the
 * current version. It routes each key through DecodeMember and keeps the keys no table matches in
 * Other.
 */
#include "common/orrivan/configuration/core_config/login_file.h"

#include "common/orrivan/configuration/core_config/field_table.h"
#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/defaults.h"

namespace offerdesk::common::configuration {

// Quota keys use lowercase snake case, unlike the other tables; matching ignores case anyway. An
// empty guid is left out when writing.
template <>
struct FieldTable<QuotaInfo> {
  static constexpr Field<QuotaInfo> kFields[] = {
      {"guid", &QuotaInfo::Guid, true},
      {"name", &QuotaInfo::Name},
      {"memory_limit", &QuotaInfo::MemoryLimit},
      {"instance_memory_limit", &QuotaInfo::InstanceMemoryLimit},
      {"total_routes", &QuotaInfo::RoutesLimit},
      {"total_services", &QuotaInfo::ServicesLimit},
      {"non_basic_services_allowed", &QuotaInfo::NonBasicServicesAllowed},
      {"app_instance_limit", &QuotaInfo::AppInstanceLimit},
  };
};

template <>
struct FieldTable<OrganizationInfo> {
  // QuotaInfo in the Field parameters lets the variant hold the QuotaDefinition member pointer,
  // which is written as a nested object and read through DecodeRecord.
  static constexpr Field<OrganizationInfo, QuotaInfo> kFields[] = {
      {"Guid", &OrganizationInfo::Guid},
      {"Name", &OrganizationInfo::Name},
      {"QuotaDefinition", &OrganizationInfo::QuotaDefinition},
  };
};

template <>
struct FieldTable<SpaceInfo> {
  static constexpr Field<SpaceInfo> kFields[] = {
      {"Guid", &SpaceInfo::Guid},
      {"Name", &SpaceInfo::Name},
      {"AllowSSH", &SpaceInfo::AllowSSH},
  };
};

// After "ConfigVersion", which only tells the format and is no member of the record.
template <>
struct FieldTable<LoginData> {
  // OrganizationInfo and SpaceInfo are listed for the same reason, so both are nested objects in
  // the file.
  static constexpr Field<LoginData, OrganizationInfo, SpaceInfo> kFields[] = {
      {"Target", &LoginData::Target},
      {"ApiVersion", &LoginData::ApiVersion},
      {"AuthorizationEndpoint", &LoginData::AuthorizationEndpoint},
      {"LoggregatorEndPoint", &LoginData::LoggregatorEndPoint},
      {"DopplerEndPoint", &LoginData::DopplerEndPoint},
      {"UaaEndpoint", &LoginData::UaaEndpoint},
      {"RoutingApiEndpoint", &LoginData::RoutingApiEndpoint},
      {"AccessToken", &LoginData::AccessToken},
      {"SSHOAuthClient", &LoginData::SSHOAuthClient},
      {"RefreshToken", &LoginData::RefreshToken},
      {"OrganizationFields", &LoginData::OrganizationFields},
      {"SpaceFields", &LoginData::SpaceFields},
      {"SSLDisabled", &LoginData::SSLDisabled},
      {"AsyncTimeout", &LoginData::AsyncTimeout},
      {"Trace", &LoginData::Trace},
      {"ColorEnabled", &LoginData::ColorEnabled},
      {"Locale", &LoginData::Locale},
      {"PluginRepos", &LoginData::PluginRepos},
      {"MinCliVersion", &LoginData::MinCliVersion},
      {"MinRecommendedCliVersion", &LoginData::MinRecommendedCliVersion},
  };
};

namespace {

using Json = nlohmann::ordered_json;

// The last key matching "ConfigVersion" in any case is used. It must be a JSON integer equal to 3,
// so "3" or 3.0 counts as another version, and a missing key does too.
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
  // Written first, so it precedes every table member.
  out["ConfigVersion"] = kLoginFileVersion;
  WriteMembers(data, out);
  // The match is exact-case. An Other key equal to one already written is dropped, so the listed
  // members and the version win.
  for (const auto& [key, value] : data.Other.items()) {
    if (!out.contains(key)) out[key] = value;
  }
  return out;
}

errors::Expected<void> DecodeLoginData(const nlohmann::ordered_json& document, LoginData& data) {
  FieldDecoder d;
  // A null document is no error and leaves data untouched.
  if (document.is_null()) return {};
  if (!document.is_object()) {
    // A non-object document is reported as a whole and nothing is decoded.
    d.MismatchDocument(document, "LoginData");
    return d.Result();
  }
  // A missing or other version leaves data untouched, with no error.
  if (!IsCurrentVersion(document)) return {};
  for (const auto& [key, value] : document.items()) {
    // Skipped so it never lands in Other; ToJson writes its own.
    if (EqualFold(key, "ConfigVersion")) continue;
    // DecodeMember returns true even after a mismatch, so a wrongly typed known member is never
    // copied into Other.
    if (!DecodeMember(key, value, "", d, data)) data.Other[key] = value;
  }
  return d.Result();
}

}  // namespace offerdesk::common::configuration
