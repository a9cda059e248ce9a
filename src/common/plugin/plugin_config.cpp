/*
 * Keeps a plug-in's JSON configuration, read and written by path through a Persistor. The document
 * is loaded lazily on the first Get or Set. A missing file is created as an empty document, and
 * any other load failure, or a top-level value that is not an object, ends the run by throwing
 * Failure. Every typed getter goes through Get and typedRead, so a missing path or a value of the
 * wrong kind returns the default together with an error. Set changes a copy, swaps it in and then
 * saves it.
 */
#include "common/plugin/plugin_config.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/json/json_reader.h"
#include "common/jsonpath/jsonpath.h"
#include "common/orrivan/errors/failure.h"

namespace offerdesk::common::plugin {
namespace {

using nlohmann::json;

// Tagged kUnexpectedType so callers can tell a wrong kind apart from a missing path.
errors::Error unexpectedTypeError() {
  return errors::Error(errors::Kind::kUnexpectedType, "unexpected type");
}

// The cause is wrapped, not replaced, so checks such as IsNotExist still see its kind.
errors::Error getError(std::string_view path, errors::Error cause) {
  std::string message = fmt::format("Failed to get the value of '{}' - {}", path, cause.Message());
  return errors::Error::Wrap(std::move(message), std::move(cause));
}

errors::Error setError(std::string_view path, errors::Error cause) {
  std::string message = fmt::format("Failed to set the value of '{}' -  {}", path, cause.Message());
  return errors::Error::Wrap(std::move(message), std::move(cause));
}

// Ends the run: the runner prints the failure's text and exits with status 1.
[[noreturn]] void panic(const errors::Error& error) { throw errors::Failure(error.Message()); }

// A whole number that fits an int64_t, whichever form nlohmann keeps it in.
std::optional<std::int64_t> wholeNumber(const json& value) {
  // An unsigned value above INT64_MAX, e.g. 2^63, is refused instead of wrapping to a negative
  // number.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  // [-2^63, 2^63) is exactly the range a double converts into int64_t without overflow.
  constexpr double kBound = 9223372036854775808.0;
  // 3.0 gives 3; 3.5, NaN, infinity and 1e19 give nullopt; -9223372036854775808.0 is accepted
  // because it lies exactly on the lower bound.
  if (!std::isfinite(number) || std::trunc(number) != number || number < -kBound || number >= kBound) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(number);
}

// Shared shape of the typed reads: Get, then accept the value only in the asked kind.
template <class T, class Convert>
ConfigResult<T> typedRead(ConfigResult<json> found, T default_value, Convert convert) {
  // A failed lookup keeps its own error, so the caller receives the default and the reason.
  if (!found.ok()) return {std::move(default_value), std::move(found.error)};
  std::optional<T> value = convert(found.value);
  // A value of the wrong kind is reported as kUnexpectedType, and the caller still gets the
  // default.
  if (!value) return {std::move(default_value), unexpectedTypeError()};
  return {std::move(*value), std::nullopt};
}

}  // namespace

PluginConfigImpl::PluginConfigImpl(std::unique_ptr<configuration::Persistor> persistor)
    : persistor_(std::move(persistor)) {}

void PluginConfigImpl::ensureLoaded() {
  // The flag is set before loading, so the persistor is consulted at most once per object, even
  // when loading throws.
  if (init_once_) return;
  init_once_ = true;
  auto loaded = persistor_->Load();
  if (loaded) {
    // A document that is JSON null leaves data_ as it is. Any other non-object value ends the run.
    if (loaded->is_object()) {
      data_ = std::move(*loaded);
    } else if (!loaded->is_null()) {
      panic(errors::Error(fmt::format("invalid plug-in configuration: expected a JSON object, found {}",
                                      common::json::TypeName(*loaded))));
    }
    return;
  }
  // Only a missing file counts as a first run; any other load error ends the run.
  if (!loaded.error().Is(errors::Kind::kNotExist)) panic(loaded.error());
  // First run: create the plug-in's directory and an empty document.
  if (auto saved = persistor_->Save(data_); !saved) panic(saved.error());
}

ConfigResult<json> PluginConfigImpl::Get(std::string_view path) {
  ensureLoaded();
  auto found = jsonpath::Get(data_, path);
  // The value is null and the error wraps the lookup failure with the path.
  if (!found) return {nullptr, getError(path, std::move(found.error()))};
  return {std::move(*found), std::nullopt};
}

ConfigResult<json> PluginConfigImpl::GetWithDefault(std::string_view path, json default_value) {
  auto found = Get(path);
  // Only the value is replaced, so the caller can still see that the path was not found.
  if (!found.ok()) found.value = std::move(default_value);
  return found;
}

ConfigResult<bool> PluginConfigImpl::GetBool(std::string_view path) {
  // A missing or non-boolean value gives false together with the error.
  return GetBoolWithDefault(path, false);
}

ConfigResult<bool> PluginConfigImpl::GetBoolWithDefault(std::string_view path, bool default_value) {
  return typedRead<bool>(Get(path), default_value, [](const json& value) -> std::optional<bool> {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
  });
}

ConfigResult<double> PluginConfigImpl::GetFloat(std::string_view path) {
  return GetFloatWithDefault(path, 0);
}

ConfigResult<double> PluginConfigImpl::GetFloatWithDefault(std::string_view path, double default_value) {
  return typedRead<double>(Get(path), default_value, [](const json& value) -> std::optional<double> {
    // Integer values are accepted as well and converted to double, so 3 reads as 3.0.
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
  });
}

ConfigResult<std::int64_t> PluginConfigImpl::GetInt(std::string_view path) {
  return GetIntWithDefault(path, 0);
}

ConfigResult<std::int64_t> PluginConfigImpl::GetIntWithDefault(std::string_view path,
                                                               std::int64_t default_value) {
  // 2.0 reads as 2; 2.5 and "2" give the default and kUnexpectedType.
  return typedRead<std::int64_t>(Get(path), default_value, wholeNumber);
}

ConfigResult<std::string> PluginConfigImpl::GetString(std::string_view path) {
  return GetStringWithDefault(path, std::string());
}

ConfigResult<std::string> PluginConfigImpl::GetStringWithDefault(std::string_view path,
                                                                 std::string default_value) {
  return typedRead<std::string>(Get(path), std::move(default_value),
                                [](const json& value) -> std::optional<std::string> {
                                  if (!value.is_string()) return std::nullopt;
                                  return value.get<std::string>();
                                });
}

// Only kPathNotFound counts; a type mismatch is not a missing value.
bool PluginConfigImpl::IsNotExist(const errors::Error& error) const {
  return error.Is(errors::Kind::kPathNotFound);
}

errors::Expected<void> PluginConfigImpl::Set(std::string_view path, const json& value) {
  ensureLoaded();
  // Work on a copy so that a fan-out failing half-way leaves no half-applied change in memory
  // for a later save to pick up.
  json updated = data_;
  // A failed path update returns before data_ changes, so memory keeps the previous document.
  if (auto applied = jsonpath::Set(updated, path, value); !applied) {
    return errors::Fail(setError(path, std::move(applied.error())));
  }
  data_ = std::move(updated);
  // When the save fails the value stays in memory, as the caller asked for it.
  if (auto saved = persistor_->Save(data_); !saved) {
    return errors::Fail(setError(path, std::move(saved.error())));
  }
  return {};
}

std::unique_ptr<PluginConfig> NewPluginConfig(std::string file_path) {
  // The persistor is only created here; nothing is read from disk until the first Get or Set.
  return std::make_unique<PluginConfigImpl>(configuration::NewDiskPersistor(std::move(file_path)));
}

}  // namespace offerdesk::common::plugin
