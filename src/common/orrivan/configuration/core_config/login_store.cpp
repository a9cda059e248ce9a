#include "common/orrivan/configuration/core_config/login_store.h"

#include <filesystem>
#include <utility>

#include "common/file_helpers/file.h"
#include "common/file_helpers/hidden_dir.h"
#include "common/helpers/environment.h"
#include "common/json/json_reader.h"
#include "common/orrivan/configuration/config_helpers/helpers.h"

namespace offerdesk::common::configuration {
namespace {

std::string ParentDir(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// What the login file on disk holds, as far as it can be taken in.
struct LoginFileState {
  enum class Kind { kMissing, kUnreadable, kUndecodable, kDecoded };
  Kind kind = Kind::kMissing;
  // What decoded; all of the file's contents only for kDecoded.
  LoginData data;
  // The read error, or the refusal for an undecodable file.
  std::optional<errors::Error> error;
};

errors::Error LeftUnchanged(const std::string& path, std::string_view why, const std::string& cause) {
  return errors::Error("the login file " + path + " " + std::string(why) +
                       " and was left unchanged: " + cause);
}

LoginFileState ReadLoginFile(const std::string& path) {
  using Kind = LoginFileState::Kind;
  auto bytes = file_helpers::ReadWholeFile(path);
  if (!bytes) {
    if (bytes.error().Is(errors::Kind::kNotExist)) return {Kind::kMissing, {}, std::nullopt};
    return {Kind::kUnreadable, {}, bytes.error()};
  }
  LoginData data = NewDefaultLoginData(false);
  auto document = json::ParseOrdered(*bytes);
  if (!document) {
    // Empty is what a writer that truncates before it writes leaves for a moment.
    const std::string cause = bytes->find_first_not_of(" \t\r\n") == std::string::npos
                                  ? std::string("the file is empty")
                                  : document.error().Message();
    return {Kind::kUndecodable, std::move(data), LeftUnchanged(path, "cannot be decoded", cause)};
  }
  if (auto decoded = DecodeLoginData(*document, data); !decoded) {
    return {Kind::kUndecodable, std::move(data),
            LeftUnchanged(path, "cannot be decoded", decoded.error().Message())};
  }
  return {Kind::kDecoded, std::move(data), std::nullopt};
}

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

  LoginFileState file = ReadLoginFile(path_);
  switch (file.kind) {
    case LoginFileState::Kind::kMissing:
      data_ = NewDefaultLoginData(!existed_at_open_);
      return Save();
    case LoginFileState::Kind::kUnreadable:
      // The file is the user's to fix (permissions, say); nothing here may replace it.
      keep_file_ = LeftUnchanged(path_, "cannot be read", file.error->Message());
      return file.error;
    case LoginFileState::Kind::kUndecodable:
      // Read as what decoded, so the guards answer as for an empty file; kept for the user.
      data_ = std::move(file.data);
      keep_file_ = std::move(file.error);
      return std::nullopt;
    case LoginFileState::Kind::kDecoded:
      data_ = std::move(file.data);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<errors::Error> LoginStore::Save() {
  if (keep_file_) return keep_file_;
  // The copy in memory was whole when loaded, but the file may have broken since (the host's
  // client half-way through writing it, a hand edit): that is not ours to write over either.
  if (LoginFileState now = ReadLoginFile(path_); now.kind == LoginFileState::Kind::kUnreadable) {
    return LeftUnchanged(path_, "cannot be read", now.error->Message());
  } else if (now.kind == LoginFileState::Kind::kUndecodable) {
    return now.error;
  }
  const std::string dir = ParentDir(path_);
  const bool dir_existed = dir.empty() || file_helpers::FileExists(dir);
  if (auto saved = persistor_->Save(ToJson(data_)); !saved) return saved.error();
  if (!dir_existed) file_helpers::HideDirectory(dir);
  return std::nullopt;
}

}  // namespace offerdesk::common::configuration
