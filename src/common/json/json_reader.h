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

// The events of one JSON value as the reader reads it: nlohmann's own SAX interface, for
// decoders that fill their records straight from the text instead of building the value first.
// A string's or key's text may be taken (moved from). The reader keeps syntax errors to itself:
// a handler's parse_error is never called.
using EventHandler = nlohmann::json_sax<nlohmann::json>;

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
