#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// The one JSON writer of the program. It writes bytes exactly as the host CLI's own encoder
// does, because the host reads back what we write (configuration files, metadata) and peers
// compare request bodies:
//   - objects are written in the order their container iterates: records built as
//     nlohmann::ordered_json keep declaration order, key/value maps held as nlohmann::json are
//     sorted by key in ascending byte order;
//   - inside strings "<", ">" and "&" become \u003c, \u003e, \u0026, U+2028 and U+2029 become
//     \u2028 and \u2029, control characters other than \n \r \t become \u00XX, and every byte
//     that is not part of valid UTF-8 becomes \ufffd;
//   - floating-point numbers use the shortest text that reads back the same value, plain below
//     1e21 and from 1e-6 up, with an exponent outside that range;
//   - no trailing newline.
// NaN, infinities and binary values cannot be written and give an error.

// Compact form: no white space at all.
errors::Expected<std::string> Marshal(const nlohmann::json& value);
errors::Expected<std::string> Marshal(const nlohmann::ordered_json& value);

// Indented form: every member and element on its own line, two spaces per level, ": " after
// keys, empty objects and arrays as {} and [].
errors::Expected<std::string> MarshalIndent(const nlohmann::json& value);
errors::Expected<std::string> MarshalIndent(const nlohmann::ordered_json& value);

}  // namespace offerdesk::common::json
