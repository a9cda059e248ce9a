#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::configuration {

// Loads and saves one JSON file.
class Persistor {
 public:
  virtual ~Persistor() = default;

  // Reads the whole file and decodes it as one JSON value. A missing file gives an error of
  // kind errors::Kind::kNotExist; other file-system and JSON errors come back with their text.
  virtual errors::Expected<nlohmann::json> Load() = 0;

  // Like Load, but objects keep the order their members have in the file, for readers where
  // the later of two matching keys must win. The default keeps the sorted order of Load.
  virtual errors::Expected<nlohmann::ordered_json> LoadOrdered() {
    auto value = Load();
    if (!value) return errors::Fail(value.error());
    return nlohmann::ordered_json(*value);
  }

  // Writes the value as indented JSON (two spaces, no trailing newline) through the shared
  // JSON writer. nlohmann::json objects come out with sorted keys, ordered_json records in
  // declaration order. The file is replaced whole or not at all.
  virtual errors::Expected<void> Save(const nlohmann::json& source) = 0;
  virtual errors::Expected<void> Save(const nlohmann::ordered_json& source) = 0;
};

// The persistor on a file path (owner-only permissions: 0700 directories, 0600 file).
std::unique_ptr<Persistor> NewDiskPersistor(std::string file_path);

}  // namespace offerdesk::common::configuration
