/*
 * Holds the non-template part of the JSON reader: pointer steps, error text, and the reads of
 * strings, booleans, 32-bit integers, string lists and string maps. Each Read leaves out untouched
 * on null; otherwise it fills out or throws through TypeMismatch. Only TypeMismatch turns the
 * chain of Locations into a JSON pointer. Lists and maps are built in a local and moved into out
 * only after every element is read, so a failure part-way leaves out as it was.
 */
#include "plugin/models/json_decode.h"

#include <limits>

namespace offerdesk::plugin::models::decode {

// "~" is escaped as "~0" and "/" as "~1", so the key "a/b~" gives the step "/a~1b~0".
void AppendPointerStep(std::string& pointer, std::string_view key) {
  pointer += '/';
  for (char c : key) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer += c;
    }
  }
}

void AppendPointerStep(std::string& pointer, std::size_t index) {
  pointer += '/';
  pointer += std::to_string(index);
}

std::string MismatchMessage(std::string_view pointer, std::string_view expected, std::string_view found) {
  std::string message;
  if (!pointer.empty()) message.append("(").append(pointer).append(") ");
  message.append("type must be ").append(expected).append(", but is ").append(found);
  return message;
}

// Recurses to the root first, so the outermost step comes first: root, then Member("resources"),
// then Element(3) gives "/resources/3".
std::string Location::Pointer() const {
  if (IsRoot()) return "";
  std::string pointer = parent->Pointer();
  if (key.empty()) {
    AppendPointerStep(pointer, index);
  } else {
    AppendPointerStep(pointer, key);
  }
  return pointer;
}

void TypeMismatch(const nlohmann::json& value, const Location& at, std::string_view expected) {
  std::string found = value.type_name();
  // A number of the wrong kind (a fraction where a whole number goes) shows itself.
  if (value.is_number()) found += " " + value.dump();
  throw nlohmann::json::type_error::create(302, MismatchMessage(at.Pointer(), expected, found), nullptr);
}

void RequireObject(const nlohmann::json& value, const Location& at) {
  if (!value.is_object()) TypeMismatch(value, at, "object");
}

void Read(const nlohmann::json& value, const Location& at, std::string& out) {
  // Null keeps the field's current value, the same as an absent member.
  if (value.is_null()) return;
  const auto* text = value.get_ptr<const std::string*>();
  if (text == nullptr) TypeMismatch(value, at, "string");
  out = *text;
}

void Read(const nlohmann::json& value, const Location& at, bool& out) {
  if (value.is_null()) return;
  if (!value.is_boolean()) TypeMismatch(value, at, "boolean");
  out = value.get<bool>();
}

void Read(const nlohmann::json& value, const Location& at, int32_t& out) {
  if (value.is_null()) return;
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  // An unsigned number is compared as a uint64 against the int32 maximum, and a signed one as an
  // int64 against both ends. A fraction such as 3.5 falls through and gives "type must be 32-bit
  // integer, but is number 3.5". The string "5" gives "type must be number, but is string".
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(kMax)) {
      out = static_cast<int32_t>(v);
      return;
    }
  } else if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v >= kMin && v <= kMax) {
      out = static_cast<int32_t>(v);
      return;
    }
  }
  TypeMismatch(value, at, value.is_number() ? "32-bit integer" : "number");
}

void Read(const nlohmann::json& value, const Location& at, std::vector<std::string>& out) {
  if (value.is_null()) return;
  if (!value.is_array()) TypeMismatch(value, at, "array");
  // Sized first, so element i is read in place with Element(i) as its location, which names its
  // index in any error.
  std::vector<std::string> texts(value.size());
  for (std::size_t i = 0; i < texts.size(); ++i) Read(value[i], at.Element(i), texts[i]);
  out = std::move(texts);
}

void Read(const nlohmann::json& value, const Location& at, std::map<std::string, std::string>& out) {
  if (value.is_null()) return;
  RequireObject(value, at);
  std::map<std::string, std::string> texts;
  for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
    // With nlohmann::json's default object type, members come sorted by key, so each key goes in
    // at the end and the hint makes insertion cheap. The value is then read straight into the new
    // entry.
    Read(member, at.Member(key), texts.emplace_hint(texts.end(), key, std::string())->second);
  }
  out = std::move(texts);
}

}  // namespace offerdesk::plugin::models::decode
