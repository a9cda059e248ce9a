#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/orrivan/configuration/persistor.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::plugin {

// What a configuration read gives back: the value found (or the default, or a zero value) and
// the error, if any. Both come back together because the with-default reads hand out the
// default alongside the error that made them use it.
template <class T>
struct ConfigResult {
  T value{};
  std::optional<errors::Error> error;

  bool ok() const { return !error.has_value(); }
};

// The plug-in's own key/value store, one JSON document in config.json inside the plug-in's
// directory, addressed by dotted paths ("a.b", "items[1].name", "items[*]"). The document is
// loaded on the first Get or Set (a missing file is created as "{}"; an unreadable or malformed
// one raises errors::Failure with the reader's message, which ends the run with status 1).
class PluginConfig {
 public:
  virtual ~PluginConfig() = default;

  // The value at `path`; on failure null and "Failed to get the value of '<path>' - <cause>".
  virtual ConfigResult<nlohmann::json> Get(std::string_view path) = 0;

  // Typed reads: the value when it has the asked kind (no conversion between kinds: a string
  // "true" is no boolean, null is nothing). Otherwise the default (false, 0, 0 or "" for the
  // forms without one) with either Get's error or "unexpected type".
  virtual ConfigResult<bool> GetBool(std::string_view path) = 0;
  virtual ConfigResult<bool> GetBoolWithDefault(std::string_view path, bool default_value) = 0;
  virtual ConfigResult<double> GetFloat(std::string_view path) = 0;
  virtual ConfigResult<double> GetFloatWithDefault(std::string_view path, double default_value) = 0;
  // A number that is not whole or does not fit an int64_t is refused with "unexpected type"
  // rather than truncated.
  virtual ConfigResult<std::int64_t> GetInt(std::string_view path) = 0;
  virtual ConfigResult<std::int64_t> GetIntWithDefault(std::string_view path, std::int64_t default_value) = 0;
  virtual ConfigResult<std::string> GetString(std::string_view path) = 0;
  virtual ConfigResult<std::string> GetStringWithDefault(std::string_view path,
                                                         std::string default_value) = 0;

  // True when the error means that nothing is stored at the path ("path not found", bare or
  // as the cause of this store's get or set error); false for every other error.
  virtual bool IsNotExist(const errors::Error& error) const = 0;

  // Stores `value` at `path` and rewrites the whole file. Failures come back as
  // "Failed to set the value of '<path>' -  <cause>".
  virtual errors::Expected<void> Set(std::string_view path, const nlohmann::json& value) = 0;
};

// The store over any persistor; tests give it an in-memory one.
class PluginConfigImpl final : public PluginConfig {
 public:
  explicit PluginConfigImpl(std::unique_ptr<configuration::Persistor> persistor);

  ConfigResult<nlohmann::json> Get(std::string_view path) override;
  ConfigResult<bool> GetBool(std::string_view path) override;
  ConfigResult<bool> GetBoolWithDefault(std::string_view path, bool default_value) override;
  ConfigResult<double> GetFloat(std::string_view path) override;
  ConfigResult<double> GetFloatWithDefault(std::string_view path, double default_value) override;
  ConfigResult<std::int64_t> GetInt(std::string_view path) override;
  ConfigResult<std::int64_t> GetIntWithDefault(std::string_view path, std::int64_t default_value) override;
  ConfigResult<std::string> GetString(std::string_view path) override;
  ConfigResult<std::string> GetStringWithDefault(std::string_view path, std::string default_value) override;
  bool IsNotExist(const errors::Error& error) const override;
  errors::Expected<void> Set(std::string_view path, const nlohmann::json& value) override;

  // Get, with `default_value` in place of the value when it failed; the error comes back too.
  ConfigResult<nlohmann::json> GetWithDefault(std::string_view path, nlohmann::json default_value);

 private:
  // Loads the file on first use; raises errors::Failure when it cannot.
  void ensureLoaded();

  bool init_once_ = false;  // set once the load has been attempted, so it happens once
  nlohmann::json data_ = nlohmann::json::object();
  std::unique_ptr<configuration::Persistor> persistor_;
};

// The store on the JSON file at `file_path` (the plug-in's directory joined with
// "config.json"). Reads nothing yet.
std::unique_ptr<PluginConfig> NewPluginConfig(std::string file_path);

}  // namespace offerdesk::common::plugin
