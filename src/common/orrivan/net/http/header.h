#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace offerdesk::common::http {

// The canonical form of a header name: the first letter and every letter after a hyphen in
// upper case, the rest in lower case ("content-type" -> "Content-Type"). A name holding a
// byte that may not appear in a header name is returned unchanged, so that it is refused when
// sent rather than silently turned into another name.
std::string CanonicalHeaderKey(std::string_view key);

// True when `name` is a valid header name (an HTTP token).
bool ValidHeaderName(std::string_view name);
// True when `value` may be sent as a header value: no CR, LF or NUL, which would end the
// line early and let the value forge further headers.
bool ValidHeaderValue(std::string_view value);

// Request headers: canonical name -> values in the order they were added. Iteration is in
// ascending byte order of the names, the order a traced request shows them in.
class Header {
 public:
  using Map = std::map<std::string, std::vector<std::string>>;

  // Appends a value under the canonical form of `key`.
  void Add(std::string_view key, std::string value);
  // Replaces every value of the canonical `key` by `value`.
  void Set(std::string_view key, std::string value);
  // First value of `key`, or "" when there is none.
  std::string Get(std::string_view key) const;
  // Every value of `key` (empty when there is none).
  const std::vector<std::string>& Values(std::string_view key) const;
  bool Has(std::string_view key) const;
  void Del(std::string_view key);

  bool empty() const { return values_.empty(); }
  Map::const_iterator begin() const { return values_.begin(); }
  Map::const_iterator end() const { return values_.end(); }
  const Map& map() const { return values_; }

  bool operator==(const Header&) const = default;

 private:
  Map values_;
};

}  // namespace offerdesk::common::http
