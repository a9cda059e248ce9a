#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::configuration {

// The record of the host's core configuration file; the JSON keys are the field names, written
// in this order.
struct OrrivanConfigData {
  std::string CliInfoEndpoint;
  std::string CliDownloadPage;
  std::string CliLatestVersion;
  std::string MinCliVersion;
  std::string MinRecommendedCliVersion;
  std::vector<PluginRepoEntry> PluginRepos;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int32_t HTTPTimeout = 0;
  bool CheckCLIVersionDisabled = false;
  bool operator==(const OrrivanConfigData&) const = default;
};

// The record a missing core configuration file is created with: everything empty except the
// maker's plug-in repository.
OrrivanConfigData NewDefaultOrrivanConfigData();

// The file's JSON object, keys in declaration order.
nlohmann::ordered_json ToJson(const OrrivanConfigData& data);

// Fills `data` from a decoded file. Keys match fields without regard to letter case, unknown
// keys are ignored and of two keys for one field the later wins. A value of the wrong type is
// reported while the other fields still decode.
errors::Expected<void> DecodeOrrivanConfigData(const nlohmann::ordered_json& document,
                                               OrrivanConfigData& data);

}  // namespace offerdesk::common::configuration
