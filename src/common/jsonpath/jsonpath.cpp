/*
 * Parses a dotted path into Key, Index and SelectAll tokens and walks a nlohmann::json document
 * with them, either returning the value found (Get) or writing a new value in place (Set). Parse
 * cuts the path at each dot and lets ParseSegment add tokens per segment. Resolve and Apply then
 * consume the tokens front to back, recursing into object members and indexed elements. A Key that
 * meets an array is matched against every element instead, with nested arrays walked on an
 * explicit stack rather than by recursion.
 */
#include "common/jsonpath/jsonpath.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "common/jsonpath/segment.h"

namespace offerdesk::common::jsonpath {
namespace {

using errors::Expected;
using nlohmann::json;

using Tokens = std::span<const Token>;

// A decimal integer with an optional sign that fits a signed 32-bit integer.
std::optional<std::int32_t> ParseIndex(std::string_view text) {
  bool negative = false;
  // A lone sign such as "+" leaves nothing and fails below; "-0" gives 0.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // One past the largest magnitude (that of INT32_MIN); accumulation stops there, so long runs
  // of digits cannot overflow.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Magnitude may reach kLimit exactly: "-2147483648" then becomes INT32_MIN, while "2147483648"
    // is rejected below; "21474836480" passes the limit on its last digit and fails here.
    if (magnitude > kLimit) return std::nullopt;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  if (magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

Expected<void> ParseSegment(std::string_view segment, std::vector<Token>& tokens) {
  // A segment that is wholly an integer, like "3" in "a.3", is an index with no key.
  if (const auto index = ParseIndex(segment)) {
    tokens.emplace_back(Index{*index});
    return {};
  }
  // A bare "*" segment adds no token at all, unlike "[*]" below.
  if (segment == "*") return {};
  const auto parts = SplitSegment(segment);
  if (!parts) return errors::Fail(InvalidPathError());
  if (!parts->key.empty()) tokens.emplace_back(Key{std::string(parts->key)});
  if (parts->bracket.empty()) return {};
  // Drops the first and last characters of the bracket part: "[2]" gives "2".
  const std::string_view inner = parts->bracket.substr(1, parts->bracket.size() - 2);
  if (const auto index = ParseIndex(inner)) {
    tokens.emplace_back(Index{*index});
  } else if (inner == "*") {
    tokens.emplace_back(SelectAll{});
  } else {
    return errors::Fail(InvalidPathError());
  }
  return {};
}

// Position of an index token in an array, or nothing when it lies outside.
std::optional<std::size_t> Position(const json& array, std::int32_t index) {
  // Negative indexes are not counted from the end: -1 is simply not found.
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

Expected<json> Resolve(const json& value, Tokens tokens);

// A key on an array: the whole token list against every element, non-null results collected.
// Nested arrays consume no token, so they are walked with an explicit stack: a document may nest
// them thousands deep.
Expected<json> ResolveEach(const json& array, Tokens tokens) {
  struct Level {
    const json* source;
    std::size_t next;
    json results;
  };
  std::vector<Level> levels;
  levels.push_back({&array, 0, json::array()});
  while (true) {
    Level& level = levels.back();
    // A finished level's results become one array in its parent, so the nesting is kept: key a
    // over [[{"a":1}],{"a":2}] gives [[1],2].
    if (level.next == level.source->size()) {
      json done = std::move(level.results);
      levels.pop_back();
      if (levels.empty()) return done;
      // An array result is never null, so it is always kept.
      levels.back().results.push_back(std::move(done));
      continue;
    }
    const json& element = (*level.source)[level.next++];
    if (element.is_array()) {
      levels.push_back({&element, 0, json::array()});
      continue;
    }
    auto result = Resolve(element, tokens);
    // One element failing, for example an object without the key or a scalar, fails the whole
    // walk.
    if (!result) return result;
    if (!result->is_null()) level.results.push_back(std::move(*result));
  }
}

Expected<json> Resolve(const json& value, Tokens tokens) {
  if (tokens.empty()) return value;
  const Token& token = tokens.front();
  const Tokens rest = tokens.subspan(1);
  if (const Key* key = std::get_if<Key>(&token)) {
    if (value.is_object()) {
      const auto member = value.find(key->name);
      if (member == value.end()) return errors::Fail(PathNotFoundError());
      return Resolve(*member, rest);
    }
    // The full token list goes on, key included, so each element is matched against this same key.
    if (value.is_array()) return ResolveEach(value, tokens);
  } else if (const Index* index = std::get_if<Index>(&token)) {
    if (value.is_array()) {
      const auto position = Position(value, index->value);
      if (!position) return errors::Fail(PathNotFoundError());
      return Resolve(value[*position], rest);
    }
  } else if (value.is_array()) {
    // SelectAll applies only to an array; the rest of the path is resolved against what its
    // Evaluate returns.
    return Resolve(std::get<SelectAll>(token).Evaluate(value), rest);
  }
  // Reached for a key on a scalar, an index on a non-array, or SelectAll on a non-array.
  return errors::Fail(PathTypeNotMatchedError());
}

Expected<void> Apply(json& value, Tokens tokens, const json& new_value);

// Applies `tokens` to every element in order; the first failure stops the walk. An element that
// is itself an array would fan the same key out again, so nested arrays go on an explicit stack
// instead of recursing.
Expected<void> ApplyEach(json& array, Tokens tokens, const json& new_value) {
  // Only a key with more tokens after it fans out into nested arrays; otherwise a nested array is
  // handed to Apply as it is, where an index or key meets it directly.
  const bool fans_out = tokens.size() > 1 && std::holds_alternative<Key>(tokens.front());
  struct Level {
    json* target;
    std::size_t next;
  };
  std::vector<Level> levels;
  levels.push_back({&array, 0});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.target->size()) {
      levels.pop_back();
      continue;
    }
    json& element = (*level.target)[level.next++];
    if (fans_out && element.is_array()) {
      levels.push_back({&element, 0});
      continue;
    }
    if (auto applied = Apply(element, tokens, new_value); !applied) return applied;
  }
  return {};
}

Expected<void> Apply(json& value, Tokens tokens, const json& new_value) {
  // An empty path has nothing to set, whereas Get with an empty path returns the whole document.
  if (tokens.empty()) return errors::Fail(InvalidPathError());
  const Token& token = tokens.front();
  const Tokens rest = tokens.subspan(1);
  const Key* key = std::get_if<Key>(&token);
  const Index* index = std::get_if<Index>(&token);

  if (rest.empty()) {
    if (key != nullptr && value.is_object()) {
      // The last key creates the member when it is missing; a missing key earlier in the path
      // fails instead.
      value[key->name] = new_value;
      return {};
    }
    if (index != nullptr && value.is_array()) {
      const auto position = Position(value, index->value);
      if (!position) return errors::Fail(PathNotFoundError());
      value[*position] = new_value;
      return {};
    }
    // A final key is not fanned out over an array, so setting "list.name" on an array fails here.
    return errors::Fail(PathTypeNotMatchedError());
  }

  if (key != nullptr && value.is_object()) {
    const auto member = value.find(key->name);
    if (member == value.end()) return errors::Fail(PathNotFoundError());
    return Apply(*member, rest, new_value);
  }
  if (!value.is_array()) return errors::Fail(PathTypeNotMatchedError());
  // Here rest is non-empty, so ApplyEach fans the key out over nested arrays too.
  if (key != nullptr) return ApplyEach(value, tokens, new_value);
  if (index != nullptr) {
    const auto position = Position(value, index->value);
    if (!position) return errors::Fail(PathNotFoundError());
    return Apply(value[*position], rest, new_value);
  }
  // SelectAll: the rest of the path is applied to each element in turn.
  return ApplyEach(value, rest, new_value);
}

}  // namespace

errors::Error InvalidPathError() { return errors::Error(errors::Kind::kInvalidPath, "invalid path"); }

errors::Error PathTypeNotMatchedError() {
  return errors::Error(errors::Kind::kPathTypeNotMatched, "path type not matched");
}

errors::Error PathNotFoundError() { return errors::Error(errors::Kind::kPathNotFound, "path not found"); }

Expected<std::vector<Token>> Parse(std::string_view path) {
  std::vector<Token> tokens;
  // An empty path yields no tokens, which Get reads as the whole document and Set rejects.
  if (path.empty()) return tokens;
  std::size_t start = 0;
  while (true) {
    // A segment may be empty, as between the dots of "a..b"; it is passed to ParseSegment as it
    // stands.
    const std::size_t dot = path.find('.', start);
    const std::string_view segment =
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (auto parsed = ParseSegment(segment, tokens); !parsed) return errors::Fail(parsed.error());
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return tokens;
}

Expected<json> Get(const json& document, std::string_view path) {
  auto tokens = Parse(path);
  if (!tokens) return errors::Fail(tokens.error());
  return Resolve(document, *tokens);
}

Expected<void> Set(json& document, std::string_view path, const json& value) {
  auto tokens = Parse(path);
  if (!tokens) return errors::Fail(tokens.error());
  return Apply(document, *tokens, value);
}

}  // namespace offerdesk::common::jsonpath
