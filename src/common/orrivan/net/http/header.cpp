/*
 * Validates HTTP header names and values, and stores request headers keyed by canonical name. Each
 * Header method passes its key through CanonicalHeaderKey, so "content-type" and "CONTENT-TYPE"
 * reach one entry; Add appends, Set replaces, and the rest only look up or erase.
 */
#include "common/orrivan/net/http/header.h"

#include <utility>

namespace offerdesk::common::http {

namespace {

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Or-ing 0x20 folds upper-case ASCII letters onto lower case, so one range test accepts both.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (const char byte : name) {
    const auto c = static_cast<unsigned char>(byte);
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

bool ValidHeaderValue(std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; a plain literal would end at it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string CanonicalHeaderKey(std::string_view key) {
  if (!ValidHeaderName(key)) return std::string(key);
  std::string out(key);
  bool upper = true;
  for (char& c : out) {
    // Upper case at the start and after each hyphen, lower case elsewhere: "x-API-key" becomes
    // "X-Api-Key".
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

void Header::Add(std::string_view key, std::string value) {
  values_[CanonicalHeaderKey(key)].push_back(std::move(value));
}

void Header::Set(std::string_view key, std::string value) {
  values_[CanonicalHeaderKey(key)] = {std::move(value)};
}

std::string Header::Get(std::string_view key) const {
  const auto& values = Values(key);
  return values.empty() ? std::string() : values.front();
}

const std::vector<std::string>& Header::Values(std::string_view key) const {
  // A missing key yields this shared empty vector, so lookups never insert an entry.
  static const std::vector<std::string> kNone;
  auto it = values_.find(CanonicalHeaderKey(key));
  return it == values_.end() ? kNone : it->second;
}

bool Header::Has(std::string_view key) const { return values_.contains(CanonicalHeaderKey(key)); }

void Header::Del(std::string_view key) { values_.erase(CanonicalHeaderKey(key)); }

}  // namespace offerdesk::common::http
