#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"

// Dotted path expressions over JSON documents, as used by the plug-in's own key/value store:
// "a.b" steps into members, "a[1]" or "a.1" into array elements, "a[*]" selects a whole array,
// and a key applied to an array fans out over its elements.
namespace offerdesk::common::jsonpath {

// A path expression that is evaluated against a value rather than used to look something up.
class Expression {
 public:
  virtual ~Expression() = default;
  virtual nlohmann::json Evaluate(const nlohmann::json& value) const = 0;
};

// The "[*]" token: selects the whole array it is applied to.
class SelectAll final : public Expression {
 public:
  // Returns its argument unchanged.
  nlohmann::json Evaluate(const nlohmann::json& value) const override { return value; }
  bool operator==(const SelectAll&) const { return true; }
};

// A member name.
struct Key {
  std::string name;
  bool operator==(const Key&) const = default;
};

// An array position; negative values parse but are never found.
struct Index {
  std::int32_t value = 0;
  bool operator==(const Index&) const = default;
};

using Token = std::variant<Key, Index, SelectAll>;

// The module's error values. Their texts are fixed; callers test them with Error::Is.
errors::Error InvalidPathError();         // "invalid path", Kind::kInvalidPath
errors::Error PathTypeNotMatchedError();  // "path type not matched", Kind::kPathTypeNotMatched
errors::Error PathNotFoundError();        // "path not found", Kind::kPathNotFound

// Splits a path at every "." into tokens. An empty path, empty segments and a bare "*" segment
// give no tokens. A segment is an index when it is a decimal integer (optional sign) that fits
// a signed 32-bit integer; otherwise it is an optional key (not starting with a digit, no
// white space, no "[") followed by an optional bracket part "[n]" or "[*]" running to the end
// of the segment. Anything else is InvalidPathError().
errors::Expected<std::vector<Token>> Parse(std::string_view path);

// Resolves `path` in `document` and returns a copy of what it names. A key applied to an array
// is applied to every element and yields the array of their non-null results; the first
// element that fails makes the whole lookup fail.
errors::Expected<nlohmann::json> Get(const nlohmann::json& document, std::string_view path);

// Stores `value` at `path` in `document`, in place. The last step must be a key on an object
// (member created or replaced) or an index on an array (element replaced); earlier steps never
// create anything. An empty path is InvalidPathError(). A fan-out over array elements stops at
// the first failing element, leaving the elements before it changed.
errors::Expected<void> Set(nlohmann::json& document, std::string_view path, const nlohmann::json& value);

}  // namespace offerdesk::common::jsonpath
