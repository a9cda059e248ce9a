#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/helpers/ascii.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::configuration {

// Decodes the members of the host's JSON files into record fields the way the host's own
// reader does, so that a file the host accepts reads the same here: keys match field names
// without regard to letter case, a null leaves a field as it is, and a value of the wrong
// JSON type leaves the field as it is and is reported, while the other fields still decode.
// Only the first mismatch is kept; its text names the field and both types, e.g.
// "json: cannot unmarshal string into field HTTPTimeout of type int32".
class FieldDecoder {
 public:
  using Json = nlohmann::ordered_json;

  void String(const Json& value, std::string_view field, std::string& out);
  void Bool(const Json& value, std::string_view field, bool& out);
  void Int32(const Json& value, std::string_view field, int32_t& out);
  void Int64(const Json& value, std::string_view field, int64_t& out);
  void Uint64(const Json& value, std::string_view field, uint64_t& out);
  // A list of {"Name", "Url"} objects; null empties the list.
  void PluginRepos(const Json& value, std::string_view field, std::vector<PluginRepoEntry>& out);

  // Records that `value` cannot go into `field` of type `type`.
  void Mismatch(const Json& value, std::string_view field, std::string_view type);
  // Records that a whole document cannot go into a record of type `type`.
  void MismatchDocument(const Json& value, std::string_view type);

  // Nothing, or the first mismatch.
  errors::Expected<void> Result() const;

 private:
  void Keep(std::string message);
  std::optional<errors::Error> first_;
};

using helpers::EqualFold;

// {"Name": ..., "Url": ...} per entry, in list order.
nlohmann::ordered_json PluginReposToJson(const std::vector<PluginRepoEntry>& repos);

}  // namespace offerdesk::common::configuration
