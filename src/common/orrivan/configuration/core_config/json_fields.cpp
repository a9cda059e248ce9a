/*
 * Holds the reader behind FieldDecoder and the writer for plug-in repository lists. Each typed
 * reader leaves the field alone on null, checks the JSON type and either assigns the value or
 * calls Mismatch. Mismatch and MismatchDocument build a message through Describe and pass it to
 * Keep, which stores only the first. Result turns that stored message into a failure. The three
 * integer readers share FitInteger, which assigns only when the value fits.
 */
#include "common/orrivan/configuration/core_config/json_fields.h"

#include <limits>

#include "common/json/json_reader.h"
#include "common/json/json_writer.h"

namespace offerdesk::common::configuration {
namespace {

// How the reader names a value in its messages: numbers with their text, so that a fraction
// or an out-of-range number shows what was found.
std::string Describe(const nlohmann::ordered_json& value) {
  // A number gets its written text, so 1.5 reads as "number 1.5"; if Marshal fails it is plain
  // "number".
  if (value.is_number()) {
    auto text = json::Marshal(value);
    return text ? "number " + *text : std::string("number");
  }
  return std::string(json::TypeName(value));
}

// The unsigned test comes first: nlohmann stores non-negative parsed integers as unsigned, and
// is_number_integer is true for them too. Taking them through get<int64_t> would wrap values above
// the int64 maximum. For example, 3000000000 into an int32 takes this branch, exceeds 2147483647
// and returns false, leaving out untouched.
template <class Int>
bool FitInteger(const nlohmann::ordered_json& value, Int& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if constexpr (std::numeric_limits<Int>::is_signed) {
      if (v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
          v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
        return false;
      }
    } else {
      // For an unsigned target a negative value such as -5 is refused instead of wrapping.
      if (v < 0) return false;
    }
    out = static_cast<Int>(v);
    return true;
  }
  // Fractions and numbers written with an exponent are not integers to the host's reader.
  return false;
}

}  // namespace

void FieldDecoder::String(const Json& value, std::string_view field, std::string& out) {
  // Null is no error and keeps the field's previous value.
  if (value.is_null()) return;
  if (!value.is_string()) return Mismatch(value, field, "string");
  out = value.get<std::string>();
}

void FieldDecoder::Bool(const Json& value, std::string_view field, bool& out) {
  if (value.is_null()) return;
  if (!value.is_boolean()) return Mismatch(value, field, "bool");
  out = value.get<bool>();
}

void FieldDecoder::Int32(const Json& value, std::string_view field, int32_t& out) {
  if (value.is_null()) return;
  // FitInteger writes only on success, so after a mismatch out keeps its old value.
  if (!FitInteger(value, out)) Mismatch(value, field, "int32");
}

void FieldDecoder::Int64(const Json& value, std::string_view field, int64_t& out) {
  if (value.is_null()) return;
  if (!FitInteger(value, out)) Mismatch(value, field, "int64");
}

void FieldDecoder::Uint64(const Json& value, std::string_view field, uint64_t& out) {
  if (value.is_null()) return;
  if (!FitInteger(value, out)) Mismatch(value, field, "uint64");
}

void FieldDecoder::PluginRepos(const Json& value, std::string_view field, std::vector<PluginRepoEntry>& out) {
  // Unlike the other readers, null empties the list instead of leaving it as it is.
  if (value.is_null()) {
    out.clear();
    return;
  }
  if (!value.is_array()) return Mismatch(value, field, "array");
  // One default entry per element keeps positions, so [null, {"Name":"a"}] gives two entries, the
  // first with an empty Name and Url.
  std::vector<PluginRepoEntry> repos(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const Json& element = value[i];
    if (element.is_null()) continue;
    if (!element.is_object()) {
      // A non-object element is reported under the list's own field name, stays empty, and the
      // walk goes on.
      Mismatch(element, field, "object");
      continue;
    }
    const std::string prefix = std::string(field) + ".";
    for (const auto& [key, member] : element.items()) {
      // Keys other than Name and Url are dropped. When two keys differ only in case, the later one
      // in the object wins.
      if (EqualFold(key, "Name")) String(member, prefix + "Name", repos[i].Name);
      if (EqualFold(key, "Url")) String(member, prefix + "Url", repos[i].Url);
    }
  }
  // The list is replaced even when some element mismatched.
  out = std::move(repos);
}

void FieldDecoder::Mismatch(const Json& value, std::string_view field, std::string_view type) {
  Keep("json: cannot unmarshal " + Describe(value) + " into field " + std::string(field) + " of type " +
       std::string(type));
}

void FieldDecoder::MismatchDocument(const Json& value, std::string_view type) {
  Keep("json: cannot unmarshal " + Describe(value) + " into value of type " + std::string(type));
}

void FieldDecoder::Keep(std::string message) {
  // Later messages are ignored, so Result reports the earliest mismatch in walk order.
  if (!first_) first_ = errors::Error(std::move(message));
}

errors::Expected<void> FieldDecoder::Result() const {
  if (first_) return errors::Fail(*first_);
  return {};
}

// Both keys are written for each entry even when empty. An empty list gives [].
nlohmann::ordered_json PluginReposToJson(const std::vector<PluginRepoEntry>& repos) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& repo : repos) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["Name"] = repo.Name;
    entry["Url"] = repo.Url;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace offerdesk::common::configuration
