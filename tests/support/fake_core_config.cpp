/*
 * Implements the fake configuration's members that need more than a field read: plugin repository
 * lookup and removal, which match names ignoring ASCII letter case, and the session clear, which
 * counts its calls and empties the tokens, organisation and space.
 */
#include "support/fake_core_config.h"

#include <algorithm>

namespace offerdesk::testing {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // Only 'A' to 'Z' are folded, and names of different lengths never match: "Repo" equals "REPO",
  // but "Repo" does not equal "Repos".
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

bool FakeCoreConfig::IsMinCliVersion(const std::string&) { return is_min_cli_version; }

std::pair<common::configuration::PluginRepoEntry, bool> FakeCoreConfig::PluginRepo(const std::string& name) {
  for (const auto& repo : plugin_repos) {
    if (SameNameIgnoringCase(repo.Name, name)) return {repo, true};
  }
  // A name with no match gives a default entry paired with false.
  return {{}, false};
}

void FakeCoreConfig::ClearSession() {
  ++clear_session_calls;
  access_token.clear();
  refresh_token.clear();
  organization_fields = {};
  space_fields = {};
}

void FakeCoreConfig::UnSetPluginRepo(const std::string& name) {
  auto it = std::ranges::find_if(plugin_repos,
                                 [&](const auto& repo) { return SameNameIgnoringCase(repo.Name, name); });
  if (it != plugin_repos.end()) plugin_repos.erase(it);
}

}  // namespace offerdesk::testing
