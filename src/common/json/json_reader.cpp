/*
 * Turns JSON text into events with a PushReader and either hands them to the caller's EventHandler
 * (Read, ReadFirst) or builds a value from them with ValueBuilder (the Parse family). Strict mode
 * needs the text to be exactly one value, while the "First" variants stop after the first value.
 * Every entry point goes through ReadText, which feeds the whole text and then calls Finish. The
 * file also removes nlohmann's bracketed exception prefix and names JSON types for messages.
 */
#include "common/json/json_reader.h"

#include <string>
#include <utility>
#include <vector>

#include "common/json/push_reader.h"

namespace offerdesk::common::json {
namespace {

using errors::Expected;

// Builds the value of the events: duplicate keys keep their first place and their last value.
// Both value types take the same events (their numbers and strings are of the same types).
template <class Json>
class ValueBuilder final : public EventHandler {
 public:
  explicit ValueBuilder(Json& root) : root_(root) {}

  bool null() override { return Put(Json(nullptr)), true; }
  bool boolean(bool v) override { return Put(Json(v)), true; }
  bool number_integer(std::int64_t v) override { return Put(Json(v)), true; }
  bool number_unsigned(std::uint64_t v) override { return Put(Json(v)), true; }
  bool number_float(double v, std::string_view) override { return Put(Json(v)), true; }
  bool string(std::string_view v) override { return Put(Json(std::string(v))), true; }
  bool start_object() override { return open_.push_back(Put(Json::object())), true; }
  // operator[] makes a null member for a new key, or returns the existing member for a repeated
  // one. The next Put then writes into it, so with ordered_json a duplicate keeps its first place
  // and takes the later value.
  bool key(std::string_view v) override { return member_ = &(*open_.back())[std::string(v)], true; }
  bool end_object() override { return open_.pop_back(), true; }
  bool start_array() override { return open_.push_back(Put(Json::array())), true; }
  bool end_array() override { return open_.pop_back(), true; }

 private:
  // An open container never moves: it only grows while none of its children is open.
  Json* Put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  Json& root_;
  // The containers opened so far, innermost last; a value pushed here receives the values and keys
  // that follow until its end event pops it.
  std::vector<Json*> open_;
  Json* member_ = nullptr;
};

// Reads a whole text (`strict`) or its first value into `handler`.
Expected<void> ReadText(std::string_view text, bool strict, EventHandler& handler) {
  PushReader reader(handler, strict ? PushReader::Mode::kWhole : PushReader::Mode::kFirstValue);
  // A failed Feed returns its error at once, and Finish is never called.
  if (auto fed = reader.Feed(text); !fed) return fed;
  return reader.Finish();
}

template <class Json>
Expected<Json> ParseWith(std::string_view text, bool strict) {
  Json result;
  ValueBuilder<Json> builder(result);
  // If reading fails, the partly built value is dropped and only the error is returned.
  if (auto read = ReadText(text, strict, builder); !read) return errors::Fail(read.error());
  return result;
}

}  // namespace

std::string StripExceptionPrefix(std::string message) {
  if (!message.empty() && message.front() == '[') {
    // For "[json.exception.parse_error.101] parse error…" the "] " starts at 31, so the first 33
    // characters are erased. A message without "] " is returned unchanged.
    const auto close = message.find("] ");
    if (close != std::string::npos) message.erase(0, close + 2);
  }
  return message;
}

Expected<nlohmann::json> Parse(std::string_view text) { return ParseWith<nlohmann::json>(text, true); }
Expected<nlohmann::ordered_json> ParseOrdered(std::string_view text) {
  return ParseWith<nlohmann::ordered_json>(text, true);
}
Expected<nlohmann::json> ParseFirst(std::string_view text) { return ParseWith<nlohmann::json>(text, false); }
Expected<nlohmann::ordered_json> ParseFirstOrdered(std::string_view text) {
  return ParseWith<nlohmann::ordered_json>(text, false);
}

Expected<void> ReadFirst(std::string_view text, EventHandler& handler) {
  return ReadText(text, false, handler);
}
Expected<void> Read(std::string_view text, EventHandler& handler) { return ReadText(text, true, handler); }

std::string_view TypeName(nlohmann::json::value_t type) {
  switch (type) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      // A boolean is named "bool" here, not "boolean".
      return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    // Any other type, such as binary or discarded, is named "value".
    default:
      return "value";
  }
}
std::string_view TypeName(const nlohmann::json& value) { return TypeName(value.type()); }
std::string_view TypeName(const nlohmann::ordered_json& value) { return TypeName(value.type()); }

}  // namespace offerdesk::common::json
