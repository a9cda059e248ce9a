/*
 * Gives the record its field table and its defaults. Writing emits only the table members. Reading
 * needs no version and drops keys the table does not list, unlike the login file, which keeps
 * them.
 */
#include "common/orrivan/configuration/core_config/orrivan_config_data.h"

#include "common/orrivan/configuration/core_config/field_table.h"
#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/defaults.h"

namespace offerdesk::common::configuration {

template <>
struct FieldTable<OrrivanConfigData> {
  // No nested records and no omitted members, so every text member is written, even when empty.
  static constexpr Field<OrrivanConfigData> kFields[] = {
      {"CliInfoEndpoint", &OrrivanConfigData::CliInfoEndpoint},
      {"CliDownloadPage", &OrrivanConfigData::CliDownloadPage},
      {"CliLatestVersion", &OrrivanConfigData::CliLatestVersion},
      {"MinCliVersion", &OrrivanConfigData::MinCliVersion},
      {"MinRecommendedCliVersion", &OrrivanConfigData::MinRecommendedCliVersion},
      {"PluginRepos", &OrrivanConfigData::PluginRepos},
      {"Locale", &OrrivanConfigData::Locale},
      {"Trace", &OrrivanConfigData::Trace},
      {"ColorEnabled", &OrrivanConfigData::ColorEnabled},
      {"HTTPTimeout", &OrrivanConfigData::HTTPTimeout},
      {"CheckCLIVersionDisabled", &OrrivanConfigData::CheckCLIVersionDisabled},
  };
};

OrrivanConfigData NewDefaultOrrivanConfigData() {
  OrrivanConfigData data;
  // A fresh record starts with exactly one repository, the default one.
  data.PluginRepos.push_back({std::string(kDefaultPluginRepoName), std::string(kDefaultPluginRepoUrl)});
  return data;
}

nlohmann::ordered_json ToJson(const OrrivanConfigData& data) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Keys dropped while reading are not written back.
  WriteMembers(data, out);
  return out;
}

errors::Expected<void> DecodeOrrivanConfigData(const nlohmann::ordered_json& document,
                                               OrrivanConfigData& data) {
  FieldDecoder d;
  // A null document is no error and leaves data as it is.
  if (document.is_null()) return {};
  if (!document.is_object()) {
    // A non-object document is reported once and decodes nothing.
    d.MismatchDocument(document, "OrrivanConfigData");
    return d.Result();
  }
  // Unknown keys are ignored.
  for (const auto& [key, value] : document.items()) DecodeMember(key, value, "", d, data);
  // Members that decoded stay in data even when a mismatch is returned.
  return d.Result();
}

}  // namespace offerdesk::common::configuration
