#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/configuration/core_config/login_file.h"
#include "common/orrivan/configuration/persistor.h"

namespace offerdesk::common::configuration {

// The environment variable naming the directory that holds the login file's ".cf".
inline constexpr std::string_view kCFHomeEnvironmentVariable = "CF_HOME";

// Where the login file is: "config.json" in ".cf" under CF_HOME when that is non-empty, else
// under the user's home directory. Worked out afresh on every call.
std::string LoginFilePath();

// Owns the login file: loads it on first use, hands out copies of its contents and rewrites
// the whole file after every change. Safe to use from several threads; failures go to the
// error handler, which is called without any lock held and may raise.
class LoginStore {
 public:
  // Opens the store on `path`. Reads nothing yet, but notes whether the file exists: a file
  // that did not exist starts with the Cloud Foundry community's plug-in repository.
  LoginStore(std::string path, ErrorHandler on_error);

  // The file's contents.
  LoginData Data();
  // Applies `change` to the contents and saves the whole file.
  void Update(const std::function<void(LoginData&)>& change);

  const std::string& path() const { return path_; }

 private:
  // Both run with mutex_ held and return the error to report once it is released.
  std::optional<errors::Error> LoadOnce();
  std::optional<errors::Error> Save();

  std::string path_;
  ErrorHandler on_error_;
  bool existed_at_open_;
  std::unique_ptr<Persistor> persistor_;
  std::mutex mutex_;
  bool loaded_ = false;
  LoginData data_;
};

}  // namespace offerdesk::common::configuration
