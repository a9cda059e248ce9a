#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// How the catalog's records read JSON, in one place: reading goes straight from the parsed
// value into the fields, without copying parts of the document. An absent or null member keeps
// the field's empty value; a member of the wrong JSON type throws the reader's type error
// (nlohmann::json::type_error), prefixed with where it was found as a JSON pointer, for example
// "(/resources/3/entity/timeout) type must be string, but is number".
//
// A record names its members once, in a VisitFields(record, visit) next to it (in the records'
// namespace, found by argument-dependent lookup) that calls visit(key, field) for each member in
// reading order. Both ways of reading use that list: Read here, from a parsed value, and the
// streaming reader (json_stream_decode.h), straight from the text. When several members are
// wrong, the error is that of the first one in reading order.
namespace offerdesk::plugin::models::decode {

// A record: a type with a VisitFields.
template <class T>
concept Record = requires(T& record) {
  VisitFields(record, [](std::string_view, auto&) {});
};

// The step of a JSON pointer for a member key ("~" and "/" escaped) or an element index.
void AppendPointerStep(std::string& pointer, std::string_view key);
void AppendPointerStep(std::string& pointer, std::size_t index);

// The text of the type error: "(<pointer>) type must be <expected>, but is <found>", without the
// parenthesis for the whole answer (an empty pointer).
std::string MismatchMessage(std::string_view pointer, std::string_view expected, std::string_view found);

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

template <Record R>
void Read(const nlohmann::json& value, const Location& at, R& record);
// A null element is the empty record.
template <Record R>
void Read(const nlohmann::json& value, const Location& at, std::vector<R>& out);

// Reads member `key` of `object` (known to be an object) into `out` with the Read for its type.
template <class T>
void Member(const nlohmann::json& object, std::string_view key, const Location& at, T& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  Read(*it, at.Member(key), out);
}

template <Record R>
void Read(const nlohmann::json& value, const Location& at, R& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  VisitFields(record, [&](std::string_view key, auto& field) { Member(value, key, at, field); });
}

template <Record R>
void Read(const nlohmann::json& value, const Location& at, std::vector<R>& out) {
  if (value.is_null()) return;
  if (!value.is_array()) TypeMismatch(value, at, "array");
  // Built in place: a list of ten thousand offerings is read once, element by element.
  std::vector<R> records(value.size());
  for (std::size_t i = 0; i < records.size(); ++i) Read(value[i], at.Element(i), records[i]);
  out = std::move(records);
}

}  // namespace offerdesk::plugin::models::decode
