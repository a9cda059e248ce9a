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

// The events of one JSON value as the reader reads it, for decoders that fill their records
// straight from the text instead of building the value first. A string's, key's or number's
// text is the reader's and lasts only for the call: it often lies in the piece of text being
// read, with nothing copied. Whole numbers that fit 64 bits come as such (unsigned unless
// negative), all others as doubles with their text. An event returns false to decline the text
// (the reading then fails with "invalid JSON"); syntax errors are the reader's own.
class EventHandler {
 public:
  virtual ~EventHandler() = default;
  virtual bool null() = 0;
  virtual bool boolean(bool value) = 0;
  virtual bool number_integer(std::int64_t value) = 0;
  virtual bool number_unsigned(std::uint64_t value) = 0;
  virtual bool number_float(double value, std::string_view text) = 0;
  virtual bool string(std::string_view value) = 0;
  virtual bool start_object() = 0;
  virtual bool key(std::string_view key) = 0;
  virtual bool end_object() = 0;
  virtual bool start_array() = 0;
  virtual bool end_array() = 0;
};

// Reads the first JSON value of a text into `handler` and ignores whatever follows it, with the
// limits and error texts of ParseFirst (a text holding only white space is kEmptyResponseBody).
// On an error the handler has seen the events up to it.
errors::Expected<void> ReadFirst(std::string_view text, EventHandler& handler);

// The same for a text that must hold exactly one JSON value, with the limits and error texts of
// Parse. A NUL byte is refused wherever it stands ("parse error: invalid character NUL in JSON
// text"), unless an error before it came first.
errors::Expected<void> Read(std::string_view text, EventHandler& handler);

// nlohmann's messages start with "[json.exception.parse_error.101] "; users need only the rest.
std::string StripExceptionPrefix(std::string message);

// Name of a JSON type as messages show it: "string", "number", "object", "bool", ...
std::string_view TypeName(nlohmann::json::value_t type);
std::string_view TypeName(const nlohmann::json& value);
std::string_view TypeName(const nlohmann::ordered_json& value);

}  // namespace offerdesk::common::json
