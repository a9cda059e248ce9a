#include "common/orrivan/configuration/core_config/login_file.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/defaults.h"

namespace offerdesk::common::configuration {
namespace {

using Json = nlohmann::ordered_json;

// Where a member lives in its record; its type says how the member is written and read.
template <class Record>
using Member = std::variant<std::string Record::*, bool Record::*, int32_t Record::*, int64_t Record::*,
                            uint64_t Record::*, std::vector<PluginRepoEntry> Record::*, QuotaInfo Record::*,
                            OrganizationInfo Record::*, SpaceInfo Record::*>;

// One member of a record in the login file. A record's table lists its members in the order
// the file has them; writing and reading both walk it.
template <class Record>
struct Field {
  std::string_view key;
  Member<Record> member;
  bool omit_empty = false;  // an empty text is left out of the file
};

constexpr Field<QuotaInfo> kQuotaFields[] = {
    {"guid", &QuotaInfo::Guid, true},
    {"name", &QuotaInfo::Name},
    {"memory_limit", &QuotaInfo::MemoryLimit},
    {"instance_memory_limit", &QuotaInfo::InstanceMemoryLimit},
    {"total_routes", &QuotaInfo::RoutesLimit},
    {"total_services", &QuotaInfo::ServicesLimit},
    {"non_basic_services_allowed", &QuotaInfo::NonBasicServicesAllowed},
    {"app_instance_limit", &QuotaInfo::AppInstanceLimit},
};

constexpr Field<OrganizationInfo> kOrganizationFields[] = {
    {"Guid", &OrganizationInfo::Guid},
    {"Name", &OrganizationInfo::Name},
    {"QuotaDefinition", &OrganizationInfo::QuotaDefinition},
};

constexpr Field<SpaceInfo> kSpaceFields[] = {
    {"Guid", &SpaceInfo::Guid},
    {"Name", &SpaceInfo::Name},
    {"AllowSSH", &SpaceInfo::AllowSSH},
};

// After "ConfigVersion", which only tells the format and is no member of the record.
constexpr Field<LoginData> kLoginFields[] = {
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

std::span<const Field<QuotaInfo>> FieldsOf(const QuotaInfo&) { return kQuotaFields; }
std::span<const Field<OrganizationInfo>> FieldsOf(const OrganizationInfo&) { return kOrganizationFields; }
std::span<const Field<SpaceInfo>> FieldsOf(const SpaceInfo&) { return kSpaceFields; }
std::span<const Field<LoginData>> FieldsOf(const LoginData&) { return kLoginFields; }

// Adds the record's listed members to the object `out`, in table order.
template <class Record>
void WriteMembers(const Record& record, Json& out) {
  for (const Field<Record>& field : FieldsOf(record)) {
    const std::string key(field.key);
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            if (!field.omit_empty || !value.empty()) out[key] = value;
          } else if constexpr (std::is_same_v<T, std::vector<PluginRepoEntry>>) {
            out[key] = PluginReposToJson(value);
          } else if constexpr (std::is_class_v<T>) {
            Json nested = Json::object();
            WriteMembers(value, nested);
            out[key] = std::move(nested);
          } else {
            out[key] = value;
          }
        },
        field.member);
  }
}

template <class Record>
void DecodeRecord(const Json& value, const std::string& path, FieldDecoder& d, Record& record);

// Decodes the member `key` of a record whose members are named `prefix` + key in messages;
// false when the record has no member of that name.
template <class Record>
bool DecodeMember(const std::string& key, const Json& value, const std::string& prefix, FieldDecoder& d,
                  Record& record) {
  for (const Field<Record>& field : FieldsOf(record)) {
    if (!EqualFold(key, field.key)) continue;
    const std::string path = prefix + std::string(field.key);
    std::visit(
        [&](auto member) {
          auto& out = record.*member;
          using T = std::decay_t<decltype(out)>;
          if constexpr (std::is_same_v<T, std::string>) {
            d.String(value, path, out);
          } else if constexpr (std::is_same_v<T, bool>) {
            d.Bool(value, path, out);
          } else if constexpr (std::is_same_v<T, int32_t>) {
            d.Int32(value, path, out);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            d.Int64(value, path, out);
          } else if constexpr (std::is_same_v<T, uint64_t>) {
            d.Uint64(value, path, out);
          } else if constexpr (std::is_same_v<T, std::vector<PluginRepoEntry>>) {
            d.PluginRepos(value, path, out);
          } else {
            DecodeRecord(value, path, d, out);
          }
        },
        field.member);
    return true;
  }
  return false;
}

// A nested record: members it does not list are dropped.
template <class Record>
void DecodeRecord(const Json& value, const std::string& path, FieldDecoder& d, Record& record) {
  if (value.is_null()) return;
  if (!value.is_object()) return d.Mismatch(value, path, "object");
  for (const auto& [key, member] : value.items()) DecodeMember(key, member, path + ".", d, record);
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
  WriteMembers(data, out);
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
    if (EqualFold(key, "ConfigVersion")) continue;
    if (!DecodeMember(key, value, "", d, data)) data.Other[key] = value;
  }
  return d.Result();
}

}  // namespace offerdesk::common::configuration
