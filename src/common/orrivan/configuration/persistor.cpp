/*
 * Implements the disk Persistor. Each load reads the whole file at file_path_ and parses it. Each
 * save encodes through the shared indented writer and hands the text to an atomic file write. Both
 * Save overloads meet in Write, so an encoding error is returned before the file is touched.
 * NewDiskPersistor is the only way to build one.
 */
#include "common/orrivan/configuration/persistor.h"

#include <exception>
#include <utility>

#include "common/file_helpers/atomic_write.h"
#include "common/file_helpers/file.h"
#include "common/json/json_reader.h"
#include "common/json/json_writer.h"

namespace offerdesk::common::configuration {
namespace {

class DiskPersistor final : public Persistor {
 public:
  explicit DiskPersistor(std::string file_path) : file_path_(std::move(file_path)) {}

  errors::Expected<nlohmann::json> Load() override {
    auto bytes = file_helpers::ReadWholeFile(file_path_);
    // The read error is passed on as it is, so its kind, such as kNotExist for a missing file,
    // survives to the caller.
    if (!bytes) return errors::Fail(bytes.error());
    return json::Parse(*bytes);
  }

  errors::Expected<nlohmann::ordered_json> LoadOrdered() override {
    auto bytes = file_helpers::ReadWholeFile(file_path_);
    if (!bytes) return errors::Fail(bytes.error());
    return json::ParseOrdered(*bytes);
  }

  errors::Expected<void> Save(const nlohmann::json& source) override {
    return Write(json::MarshalIndent(source));
  }
  errors::Expected<void> Save(const nlohmann::ordered_json& source) override {
    return Write(json::MarshalIndent(source));
  }

 private:
  // The host's files hold tokens and settings: a save interrupted half-way must not leave a
  // truncated file, hence the atomic replacement instead of a rewrite in place.
  errors::Expected<void> Write(errors::Expected<std::string> encoded) {
    if (!encoded) return errors::Fail(encoded.error());
    // The file gets mode 0600 and directories get mode 0700, so only the owner has access.
    return file_helpers::WriteFileAtomically(file_path_, *encoded, {.file_mode = 0600, .dir_mode = 0700});
  }

  std::string file_path_;
};

}  // namespace

std::unique_ptr<Persistor> NewDiskPersistor(std::string file_path) {
  return std::make_unique<DiskPersistor>(std::move(file_path));
}

}  // namespace offerdesk::common::configuration
