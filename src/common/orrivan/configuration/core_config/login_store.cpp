#include "common/orrivan/configuration/core_config/login_store.h"

#include <filesystem>
#include <utility>

#include "common/file_helpers/file.h"
#include "common/file_helpers/hidden_dir.h"
#include "common/helpers/environment.h"
#include "common/orrivan/configuration/config_helpers/helpers.h"

namespace offerdesk::common::configuration {
namespace {

std::string ParentDir(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

std::string LoginFilePath() {
  std::string base = helpers::Getenv(kCFHomeEnvironmentVariable);
  if (base.empty()) base = UserHomeDir();
  return JoinPath({base, ".cf", "config.json"});
}

LoginStore::LoginStore(std::string path, ErrorHandler on_error)
    : path_(std::move(path)),
      on_error_(std::move(on_error)),
      existed_at_open_(file_helpers::FileExists(path_)),
      persistor_(NewDiskPersistor(path_)) {}

LoginData LoginStore::Data() {
  std::optional<errors::Error> error;
  LoginData copy;
  {
    std::lock_guard lock(mutex_);
    error = LoadOnce();
    copy = data_;
  }
  if (error && on_error_) on_error_(*error);
  return copy;
}

void LoginStore::Update(const std::function<void(LoginData&)>& change) {
  std::optional<errors::Error> load_error;
  std::optional<errors::Error> save_error;
  {
    std::lock_guard lock(mutex_);
    load_error = LoadOnce();
    if (!load_error) {
      change(data_);
      save_error = Save();
    }
  }
  if (load_error) {
    // The handler may end the run; only when it returns does the change go ahead.
    if (on_error_) on_error_(*load_error);
    std::lock_guard lock(mutex_);
    change(data_);
    save_error = Save();
  }
  if (save_error && on_error_) on_error_(*save_error);
}

std::optional<errors::Error> LoginStore::LoadOnce() {
  if (loaded_) return std::nullopt;
  loaded_ = true;

  auto document = persistor_->LoadOrdered();
  if (!document) {
    // Without permission the file is the user's to fix; we must not replace it.
    if (document.error().Is(errors::Kind::kPermission)) return document.error();
    data_ = NewDefaultLoginData(!existed_at_open_);
    return Save();
  }
  LoginData decoded = NewDefaultLoginData(false);
  if (auto result = DecodeLoginData(*document, decoded); !result) {
    // Keep what could be decoded and write the document back in its proper form.
    data_ = std::move(decoded);
    return Save();
  }
  data_ = std::move(decoded);
  return std::nullopt;
}

std::optional<errors::Error> LoginStore::Save() {
  const std::string dir = ParentDir(path_);
  const bool dir_existed = dir.empty() || file_helpers::FileExists(dir);
  if (auto saved = persistor_->Save(ToJson(data_)); !saved) return saved.error();
  if (!dir_existed) file_helpers::HideDirectory(dir);
  return std::nullopt;
}

}  // namespace offerdesk::common::configuration
