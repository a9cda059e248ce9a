#pragma once

#include <string_view>

namespace offerdesk::common::configuration {

// Built-in settings of the host's configuration, in one place so that a rebranded or
// relocated service changes them here only.

// The host CLI's download page.
inline constexpr std::string_view kDefaultCliDownloadPage = "https://orrivan.example.com/cli";
// The host CLI's information service (latest and minimum versions).
inline constexpr std::string_view kDefaultCliInfoEndpoint = "https://orrivan.example.com/cli/info";

// The maker's public plug-in repository, the one entry of a new core configuration file.
inline constexpr std::string_view kDefaultPluginRepoName = "Orrivan";
inline constexpr std::string_view kDefaultPluginRepoUrl = "https://plugins.orrivan.example.com";

// The Cloud Foundry community's public plug-in repository, the one entry of a new login file.
inline constexpr std::string_view kCfCommunityPluginRepoName = "CF-Community";
inline constexpr std::string_view kCfCommunityPluginRepoUrl = "https://plugins.cloudfoundry.org";

}  // namespace offerdesk::common::configuration
