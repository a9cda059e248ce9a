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

  // Writes the value as indented JSON (two spaces, no trailing newline) through the shared
  // JSON writer. nlohmann::json objects come out with sorted keys, ordered_json records in
  // declaration order.
  virtual errors::Expected<void> Save(const nlohmann::json& source) = 0;
  virtual errors::Expected<void> Save(const nlohmann::ordered_json& source) = 0;
};

// The persistor on a file path (owner-only permissions: 0700 directories, 0600 file).
std::unique_ptr<Persistor> NewDiskPersistor(std::string file_path);

}  // namespace offerdesk::common::configuration
