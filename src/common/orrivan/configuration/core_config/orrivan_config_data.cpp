#include "common/orrivan/configuration/core_config/orrivan_config_data.h"

#include "common/orrivan/configuration/core_config/json_fields.h"
#include "common/orrivan/configuration/defaults.h"

namespace offerdesk::common::configuration {

OrrivanConfigData NewDefaultOrrivanConfigData() {
  OrrivanConfigData data;
  data.PluginRepos.push_back({std::string(kDefaultPluginRepoName), std::string(kDefaultPluginRepoUrl)});
  return data;
}

nlohmann::ordered_json ToJson(const OrrivanConfigData& data) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["CliInfoEndpoint"] = data.CliInfoEndpoint;
  out["CliDownloadPage"] = data.CliDownloadPage;
  out["CliLatestVersion"] = data.CliLatestVersion;
  out["MinCliVersion"] = data.MinCliVersion;
  out["MinRecommendedCliVersion"] = data.MinRecommendedCliVersion;
  out["PluginRepos"] = PluginReposToJson(data.PluginRepos);
  out["Locale"] = data.Locale;
  out["Trace"] = data.Trace;
  out["ColorEnabled"] = data.ColorEnabled;
  out["HTTPTimeout"] = data.HTTPTimeout;
  out["CheckCLIVersionDisabled"] = data.CheckCLIVersionDisabled;
  return out;
}

errors::Expected<void> DecodeOrrivanConfigData(const nlohmann::ordered_json& document,
                                               OrrivanConfigData& data) {
  FieldDecoder d;
  if (document.is_null()) return {};
  if (!document.is_object()) {
    d.MismatchDocument(document, "OrrivanConfigData");
    return d.Result();
  }
  for (const auto& [key, value] : document.items()) {
    if (EqualFold(key, "CliInfoEndpoint")) {
      d.String(value, "CliInfoEndpoint", data.CliInfoEndpoint);
    } else if (EqualFold(key, "CliDownloadPage")) {
      d.String(value, "CliDownloadPage", data.CliDownloadPage);
    } else if (EqualFold(key, "CliLatestVersion")) {
      d.String(value, "CliLatestVersion", data.CliLatestVersion);
    } else if (EqualFold(key, "MinCliVersion")) {
      d.String(value, "MinCliVersion", data.MinCliVersion);
    } else if (EqualFold(key, "MinRecommendedCliVersion")) {
      d.String(value, "MinRecommendedCliVersion", data.MinRecommendedCliVersion);
    } else if (EqualFold(key, "PluginRepos")) {
      d.PluginRepos(value, "PluginRepos", data.PluginRepos);
    } else if (EqualFold(key, "Locale")) {
      d.String(value, "Locale", data.Locale);
    } else if (EqualFold(key, "Trace")) {
      d.String(value, "Trace", data.Trace);
    } else if (EqualFold(key, "ColorEnabled")) {
      d.String(value, "ColorEnabled", data.ColorEnabled);
    } else if (EqualFold(key, "HTTPTimeout")) {
      d.Int32(value, "HTTPTimeout", data.HTTPTimeout);
    } else if (EqualFold(key, "CheckCLIVersionDisabled")) {
      d.Bool(value, "CheckCLIVersionDisabled", data.CheckCLIVersionDisabled);
    }
  }
  return d.Result();
}

}  // namespace offerdesk::common::configuration
