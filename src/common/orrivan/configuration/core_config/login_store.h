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
//
// The host's other client writes this file too and it holds the user's target and tokens, so
// a file this store cannot take in whole is never written over:
// - missing: created with the defaults on first use;
// - unreadable (no permission, a directory, an I/O error): the read error is reported and the
//   contents read as empty;
// - not JSON, not an object, or a member of the wrong type (a hand edit, or the other client
//   half-way through writing it): no error on reading; what could be decoded is read (nothing,
//   unless only some member has the wrong type), so the login guards answer as for an empty
//   file.
// In the last two cases every save is refused and reported to the error handler instead
// ("the login file <path> cannot be decoded and was left unchanged: <where>"): the runner's and
// the container's handlers end the run with it (a token renewed after a 401 included, since a
// renewal that cannot be kept would leave the user with a file that silently goes stale), the
// message catalogues' handlers ignore it and the save is skipped. The same refusal holds when
// the file became unreadable or undecodable after it was loaded.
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
  // Set when the file could not be taken in whole at loading: the refusal every save reports.
  std::optional<errors::Error> keep_file_;
};

}  // namespace offerdesk::common::configuration
