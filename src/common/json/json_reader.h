#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// Deepest nesting of arrays and objects a document may have; deeper input is refused rather
// than risking the stack of whoever copies, compares or walks the value afterwards (nlohmann's
// copy and comparison recurse). No document of this program comes near it.
inline constexpr int kMaxDepth = 1000;

// Parses a text that must hold exactly one JSON value (white space around it is allowed).
// Duplicate keys: the last one wins. Errors carry the reader's message, such as
// "parse error at line 1, column 2: syntax error while parsing object key - ...".
errors::Expected<nlohmann::json> Parse(std::string_view text);
errors::Expected<nlohmann::ordered_json> ParseOrdered(std::string_view text);

// Parses the first JSON value of a text and ignores whatever follows it. A text holding only
// white space gives an error of kind kEmptyResponseBody.
errors::Expected<nlohmann::json> ParseFirst(std::string_view text);
errors::Expected<nlohmann::ordered_json> ParseFirstOrdered(std::string_view text);

// Receives one JSON value event by event while the reader reads it, for decoders that fill their
// records straight from the text instead of building the value first. A string's or key's text
// may be taken (moved from); the reader reuses the object but not its contents.
class ValueHandler {
 public:
  virtual ~ValueHandler() = default;
  virtual void Null() = 0;
  virtual void Boolean(bool value) = 0;
  // A whole number that is negative; whole numbers from 0 up come as Unsigned.
  virtual void Integer(std::int64_t value) = 0;
  virtual void Unsigned(std::uint64_t value) = 0;
  // A number with a fraction or an exponent.
  virtual void Float(double value) = 0;
  virtual void String(std::string& value) = 0;
  virtual void StartObject() = 0;
  virtual void Key(std::string& key) = 0;
  virtual void EndObject() = 0;
  virtual void StartArray() = 0;
  virtual void EndArray() = 0;
};

// Reads the first JSON value of a text into `handler` and ignores whatever follows it, with the
// limits and error texts of ParseFirst (a text holding only white space is kEmptyResponseBody).
// On an error the handler has seen the events up to it.
errors::Expected<void> ReadFirst(std::string_view text, ValueHandler& handler);

// Gives `handler` the events that reading the text of `value` would have given, members in the
// value's own order. The value comes from this reader, so its depth is within kMaxDepth.
void Replay(const nlohmann::json& value, ValueHandler& handler);

// nlohmann's messages start with "[json.exception.parse_error.101] "; users need only the rest.
std::string StripExceptionPrefix(std::string message);

// Name of a value's JSON type as messages show it: "string", "number", "object", ...
std::string_view TypeName(const nlohmann::json& value);
std::string_view TypeName(const nlohmann::ordered_json& value);

}  // namespace offerdesk::common::json
