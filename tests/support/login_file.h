#pragma once

#include <string>

namespace offerdesk::testing {

// The text of a login file (format version 3) with `members`, JSON members written out
// ("\"Target\": \"https://api.example.com\""), after its version; none when empty.
inline std::string LoginFileText(const std::string& members) {
  return "{\"ConfigVersion\": 3" + (members.empty() ? "" : ", " + members) + "}";
}

// The members of a login to the local catalog sandbox as its administrator: the sandbox's API
// endpoint and version, `uaa` as the token endpoint, and the given tokens.
inline std::string SandboxLoginMembers(const std::string& uaa, const std::string& access_token,
                                       const std::string& refresh_token) {
  return "\"Target\": \"https://api.sandbox.example\", \"ApiVersion\": \"2.128.0\", \"UaaEndpoint\": \"" +
         uaa + "\", \"AccessToken\": \"" + access_token + "\", \"RefreshToken\": \"" + refresh_token + "\"";
}

}  // namespace offerdesk::testing
