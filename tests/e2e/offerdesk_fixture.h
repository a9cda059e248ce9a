#pragma once

#include <algorithm>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/helpers/environment.h"
#include "support/login_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace offerdesk::testing {

// Runs the real offerdesk executable in a fresh temporary home (HOME, ORRIVAN_HOME and CF_HOME
// all point there), with English and no colour, trace or endpoint overrides from the
// developer's own environment.
class OfferdeskTest : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args,
                    std::map<std::string, std::optional<std::string>> env = {},
                    const std::string& input = "") {
    std::map<std::string, std::optional<std::string>> base = {
        {"HOME", home_.str()},
        {"ORRIVAN_HOME", home_.str()},
        {"CF_HOME", home_.str()},
        {"LANG", "C"},
        {"LC_ALL", std::nullopt},
        {"LC_MESSAGES", std::nullopt},
        {"ORRIVAN_COLOR", std::nullopt},
        {"ORRIVAN_TRACE", std::nullopt},
        {"CONSOLE_API_ENDPOINT", std::nullopt},
        {"BSS_CATALOG_API_ENDPOINT", std::nullopt},
        {"SERVICE_BROKER_ENDPOINT", std::nullopt},
        {"http_proxy", std::nullopt},
        {"https_proxy", std::nullopt},
        {"HTTP_PROXY", std::nullopt},
        {"HTTPS_PROXY", std::nullopt},
        {"ALL_PROXY", std::nullopt},
        {"all_proxy", std::nullopt},
        {"no_proxy", std::nullopt},
        {"NO_PROXY", std::nullopt},
    };
    for (auto& [name, value] : env) base[name] = value;
    if (launcher_.empty()) return RunProcess(Binary(), args, base, input);
    std::vector<std::string> launched(launcher_.begin() + 1, launcher_.end());
    launched.push_back(Binary());
    launched.insert(launched.end(), args.begin(), args.end());
    return RunProcess(launcher_.front(), launched, base, input);
  }

  // The executable under test: the one built with these tests, or the program that
  // OFFERDESK_E2E_BINARY names (scripts/test-windows names offerdesk.exe under wine so).
  static std::string Binary() {
    const std::string chosen = common::helpers::Getenv("OFFERDESK_E2E_BINARY");
    return chosen.empty() ? std::string(OFFERDESK_BINARY) : chosen;
  }

  // True when the executable under test is the Windows build (scripts/test-windows says so):
  // the few texts that come from the platform itself read differently there.
  static bool TestsTheWindowsBuild() {
    return common::helpers::Getenv("OFFERDESK_E2E_PLATFORM") == "windows";
  }

  // A path as the executable under test prints it: the Windows build writes '\' between names.
  static std::string ShownPath(std::string path) {
    if (TestsTheWindowsBuild()) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  std::string CoreConfigPath() const { return (home_ / ".orrivan/config.json").string(); }
  std::string LoginFilePath() const { return (home_ / ".cf/config.json").string(); }
  std::string PluginConfigPath() const { return (home_ / ".orrivan/plugins/offerdesk/config.json").string(); }

  // Writes the login file with the given members over an otherwise empty version-3 document.
  void WriteLogin(const std::string& members) {
    WriteFile(home_ / ".cf/config.json", LoginFileText(members));
  }
  // A login with an API endpoint (and, when `logged_in`, an access token).
  void WriteLogin(const std::string& api_endpoint, bool logged_in) {
    std::string members = "\"Target\": \"" + api_endpoint + "\", \"ApiVersion\": \"2.128.0\"";
    if (logged_in) members += ", \"AccessToken\": \"bearer old-token\", \"RefreshToken\": \"old-refresh\"";
    WriteLogin(members);
  }

  TempDir home_;
  // When set, the program Run starts with its first arguments, and the executable's path and
  // arguments after them: for standard streams set up as no pipe gives them (a shell closing one).
  std::vector<std::string> launcher_;
};

}  // namespace offerdesk::testing
