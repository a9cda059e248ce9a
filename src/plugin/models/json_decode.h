#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// How the catalog's records read JSON, in one place: reading goes straight from the parsed
// value into the fields, without copying parts of the document. An absent or null member keeps
// the field's empty value; a member of the wrong JSON type throws the reader's type error
// (nlohmann::json::type_error), prefixed with where it was found as a JSON pointer, for example
// "(/resources/3/entity/timeout) type must be string, but is number".
namespace offerdesk::plugin::models::decode {

// Where a value sits in the answer; lives on the stack of the reading functions and is only
// turned into text when something is wrong.
struct Location {
  const Location* parent = nullptr;
  std::string_view key;  // the member's key, or empty for an array element
  std::size_t index = 0;

  Location Member(std::string_view name) const { return Location{this, name, 0}; }
  Location Element(std::size_t i) const { return Location{this, {}, i}; }
  bool IsRoot() const { return parent == nullptr; }
  // "/resources/3/entity/timeout"; "" for the whole answer.
  std::string Pointer() const;
};

// Throws the reader's type error: `value` was found at `at` where `expected` was wanted.
[[noreturn]] void TypeMismatch(const nlohmann::json& value, const Location& at, std::string_view expected);

// Throws unless `value` is an object. Null is handled by the callers (it keeps the record empty).
void RequireObject(const nlohmann::json& value, const Location& at);

void Read(const nlohmann::json& value, const Location& at, std::string& out);
void Read(const nlohmann::json& value, const Location& at, bool& out);
// A whole number in the 32-bit signed range; a fraction or a larger number is a mismatch.
void Read(const nlohmann::json& value, const Location& at, int32_t& out);
// A null element is the empty text.
void Read(const nlohmann::json& value, const Location& at, std::vector<std::string>& out);
void Read(const nlohmann::json& value, const Location& at, std::map<std::string, std::string>& out);

// Reads member `key` of `object` (known to be an object) into `out` with the Read for its type.
template <class T>
void Member(const nlohmann::json& object, const char* key, const Location& at, T& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  Read(*it, at.Member(key), out);
}

}  // namespace offerdesk::plugin::models::decode
