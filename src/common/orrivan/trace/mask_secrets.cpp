#include "common/orrivan/trace/mask_secrets.h"

#include <algorithm>
#include <optional>

#include "common/helpers/ascii.h"
#include "common/helpers/hex.h"
#include "common/orrivan/trace/sanitize.h"

namespace offerdesk::common::trace {
namespace {

constexpr std::size_t kLongestKey =
    std::max_element(kSecretKeys.begin(), kSecretKeys.end(), [](std::string_view a, std::string_view b) {
      return a.size() < b.size();
    })->size();

// A quoted key longer than this, escapes included, cannot be a secret one (every character of it
// escaped as \uXXXX). The bound keeps the scan linear however many quotes the text holds.
constexpr std::size_t kMaxQuotedKeyBytes = 6 * kLongestKey + 2;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Decodes the \u escape at text[pos] into `key`, a character outside ASCII as a byte no key
// holds. Returns its length, 0 when it is malformed.
std::size_t DecodeUnicodeEscape(std::string_view text, std::size_t pos, std::string& key) {
  if (text.size() - pos < 6) return 0;
  int code = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int digit = helpers::HexValue(text[pos + k]);
    if (digit < 0) return 0;
    code = code * 16 + digit;
  }
  key.push_back(code < 0x80 ? static_cast<char>(code) : '\x80');
  return 6;
}

bool IsSecretKey(std::string_view key) {
  return std::any_of(kSecretKeys.begin(), kSecretKeys.end(),
                     [key](std::string_view secret) { return helpers::EqualFold(key, secret); });
}

struct Key {
  std::size_t end;  // just after the key (after its closing quote)
  bool secret;
};

// The quoted key that starts with the quote at text[pos], if it closes within the bound.
std::optional<Key> QuotedKeyAt(std::string_view text, std::size_t pos) {
  const char quote = text[pos];
  std::string key;
  bool malformed = false;
  std::size_t i = pos + 1;
  while (i < text.size() && text[i] != quote) {
    // Too long for a secret key: where it ends matters no more.
    if (i - pos > kMaxQuotedKeyBytes || (key.size() > kLongestKey && !malformed)) return std::nullopt;
    if (text[i] != '\\') {
      key.push_back(text[i++]);
    } else if (i + 1 < text.size() && text[i + 1] == 'u') {
      const std::size_t length = DecodeUnicodeEscape(text, i, key);
      malformed = malformed || length == 0;
      i += length == 0 ? 2 : length;
    } else {
      // Any other escape stands for its character here: \" and \\ in a key are as good as any.
      if (i + 1 < text.size()) key.push_back(text[i + 1]);
      i += 2;
    }
  }
  if (i >= text.size()) return std::nullopt;
  return Key{i + 1, malformed || IsSecretKey(key)};
}

// The bare key (letters, digits, '_', '$' and \u escapes) that starts at text[pos], if one does.
std::optional<Key> BareKeyAt(std::string_view text, std::size_t pos) {
  if (pos > 0 && IsIdentifierChar(text[pos - 1])) return std::nullopt;
  std::string key;
  std::size_t i = pos;
  while (i < text.size()) {
    if (IsIdentifierChar(text[i])) {
      key.push_back(text[i++]);
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'u') {
      const std::size_t length = DecodeUnicodeEscape(text, i, key);
      if (length == 0) break;
      i += length;
    } else {
      break;
    }
    // Only its length matters beyond this point: long words cost no memory.
    if (key.size() > kLongestKey) key.resize(kLongestKey + 1);
  }
  if (i == pos) return std::nullopt;
  return Key{i, IsSecretKey(key)};
}

// The position of the quote that closes the string opened by the quote at text[pos] (escapes
// skipped), npos when the text ends first.
std::size_t ClosingQuote(std::string_view text, std::size_t pos) {
  for (std::size_t i = pos + 1; i < text.size(); i += text[i] == '\\' ? 2u : 1u) {
    if (text[i] == text[pos]) return i;
  }
  return std::string_view::npos;
}

// The part of a value to mask, and where to go on scanning.
struct Value {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

Value ValueAt(std::string_view text, std::size_t pos) {
  if (pos == text.size()) return {pos, pos, pos};
  const char first = text[pos];
  if (IsQuote(first)) {
    const std::size_t close = ClosingQuote(text, pos);
    if (close == std::string_view::npos) return {pos + 1, text.size(), text.size()};
    // The scan goes on at the closing quote, which may open the next key: when the value's quote
    // was the end of a string around the key ("hint": "password=", "password": "x"), the value
    // taken is the text between two strings.
    return {pos + 1, close, close};
  }
  if (first == '[' || first == '{') {
    // The whole array or object: its matching bracket is found with strings skipped, and any
    // bracket closes any, as what was typed may not be well formed.
    std::size_t depth = 0;
    std::size_t i = pos;
    while (i < text.size()) {
      const char c = text[i];
      if (IsQuote(c)) {
        const std::size_t close = ClosingQuote(text, i);
        i = close == std::string_view::npos ? text.size() : close + 1;
        continue;
      }
      ++i;
      if (c == '[' || c == '{') ++depth;
      if ((c == ']' || c == '}') && --depth == 0) break;
    }
    return {pos, i, i};
  }
  std::size_t depth = 0;
  std::size_t i = pos;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0 && (c == ',' || c == '}' || c == ']' || c == '\n' || c == '\r')) break;
    if (c == '[' || c == '{') ++depth;
    if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  std::size_t end = i;
  while (end > pos && IsBlank(text[end - 1])) --end;
  return {pos, end, i};
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

std::string MaskSecretsInText(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this position is in `out` already
  std::size_t i = 0;
  while (i < text.size()) {
    const bool quoted = IsQuote(text[i]);
    const std::optional<Key> key = quoted ? QuotedKeyAt(text, i) : BareKeyAt(text, i);
    if (!key) {
      ++i;
      continue;
    }
    // What looks like a quoted key may be the end of one string and the start of the next, with
    // a key between them: the scan goes on inside it.
    const std::size_t next = quoted ? i + 1 : key->end;
    const std::size_t separator = SkipBlanks(text, key->end);
    if (!key->secret || separator == text.size() || (text[separator] != ':' && text[separator] != '=')) {
      i = next;
      continue;
    }
    const Value value = ValueAt(text, SkipBlanks(text, separator + 1));
    if (value.begin == value.end) {
      i = std::max(next, value.next);
      continue;
    }
    out.append(text.substr(copied, value.begin - copied));
    out.append(kPrivateDataPlaceholder);
    copied = value.end;
    i = value.next;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace offerdesk::common::trace
