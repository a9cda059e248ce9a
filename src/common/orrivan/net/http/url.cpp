#include "common/orrivan/net/http/url.h"

#include <algorithm>

#include <cstdio>
#include <vector>

#include "common/helpers/ascii.h"
#include "common/helpers/hex.h"
#include "common/helpers/quote.h"
#include "common/orrivan/net/http/percent_encoding.h"

namespace offerdesk::common::http {

namespace {

using helpers::Quote;

bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) { return helpers::HexValue(static_cast<char>(c)) >= 0; }

bool IsSubDelim(unsigned char c) {
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

// Bytes that may stand as they are in a path, query or fragment on the wire; every other byte
// is percent-encoded when serialising.
bool IsTargetByte(unsigned char c) {
  return IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?' || c == '%' ||
         c == '[' || c == ']';
}

// Masks the password of "scheme://user:password@host" in a text that may not parse.
std::string RedactRaw(std::string_view text) {
  size_t start = text.find("//");
  if (start == std::string_view::npos) return std::string(text);
  start += 2;
  size_t end = text.find_first_of("/?#", start);
  std::string_view authority = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, start + colon + 1));
  out += "xxxxx";
  out += text.substr(start + at);
  return out;
}

errors::Unexpected ParseError(std::string_view text, const std::string& reason) {
  return errors::Fail("parse " + Quote(RedactRaw(text)) + ": " + reason);
}

std::string EscapeInvalid(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsTargetByte(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendPercentEncoded(c, out);
    }
  }
  return out;
}

std::string CheckHost(std::string_view host) {
  if (host.empty()) return "";
  std::string_view name = host;
  std::string_view port;
  if (host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return "missing ']' in host";
    for (const char byte : host.substr(1, close - 1)) {
      const auto c = static_cast<unsigned char>(byte);
      if (!IsHex(c) && c != ':' && c != '.' && c != '%' && !IsAlpha(c) && !IsDigit(c)) {
        return "invalid character " + Quote(std::string(1, static_cast<char>(c))) + " in host name";
      }
    }
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "invalid port " + Quote(rest) + " after host";
    name = {};
    port = rest;
  } else {
    size_t colon = host.rfind(':');
    if (colon != std::string_view::npos) {
      name = host.substr(0, colon);
      port = host.substr(colon);
    }
  }
  for (const char byte : name) {
    const auto c = static_cast<unsigned char>(byte);
    if (!(IsUnreserved(c) || IsSubDelim(c) || c == '%' || c >= 0x80)) {
      return "invalid character " + Quote(std::string(1, static_cast<char>(c))) + " in host name";
    }
  }
  if (std::string_view bad = FirstBadEscape(name); !bad.empty()) return "invalid URL escape " + Quote(bad);
  if (!port.empty()) {
    std::string_view digits = port.substr(1);
    bool ok = digits.size() <= 5;
    for (const char c : digits) ok = ok && IsDigit(static_cast<unsigned char>(c));
    if (ok && !digits.empty() && std::stoi(std::string(digits)) > 65535) ok = false;
    if (!ok) return "invalid port " + Quote(port) + " after host";
  }
  return "";
}

std::string CheckUserinfo(std::string_view userinfo) {
  for (const char byte : userinfo) {
    const auto c = static_cast<unsigned char>(byte);
    if (!(IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '%' || c >= 0x80)) {
      return "invalid userinfo";
    }
  }
  if (std::string_view bad = FirstBadEscape(userinfo); !bad.empty())
    return "invalid URL escape " + Quote(bad);
  return "";
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  bool absolute = !path.empty() && path.front() == '/';
  bool trailing_slash = false;
  size_t i = absolute ? 1 : 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    std::string_view seg = path.substr(i, slash == std::string_view::npos ? path.npos : slash - i);
    bool last = slash == std::string_view::npos;
    trailing_slash = false;
    if (seg == ".") {
      trailing_slash = true;
    } else if (seg == "..") {
      if (!out.empty()) out.pop_back();
      trailing_slash = true;
    } else {
      out.push_back(seg);
    }
    if (last) break;
    i = slash + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t k = 0; k < out.size(); ++k) {
    if (k > 0) result += '/';
    result += out[k];
  }
  if (trailing_slash && !result.empty() && result.back() != '/') result += '/';
  return result;
}

}  // namespace

errors::Expected<Url> Url::ParseReference(std::string_view text) {
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c == 0x7f) return ParseError(text, "invalid control character in URL");
  }
  Url url;
  std::string_view rest = text;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    url.has_fragment = true;
    rest = rest.substr(0, hash);
  }
  // A scheme is letters, digits, "+", "-", "." starting with a letter, ended by ":" before
  // any "/", "?" or "#".
  for (size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if (c == ':') {
      if (i == 0) return ParseError(text, "missing protocol scheme");
      url.scheme = helpers::ToLowerASCII(rest.substr(0, i));
      rest = rest.substr(i + 1);
      break;
    }
    bool ok = IsAlpha(c) || (i > 0 && (IsDigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) break;
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    url.raw_query = std::string(rest.substr(q + 1));
    url.force_query = url.raw_query.empty();
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    url.has_authority = true;
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      url.userinfo = std::string(authority.substr(0, at));
      url.has_userinfo = true;
      if (std::string why = CheckUserinfo(url.userinfo); !why.empty()) return ParseError(text, why);
      authority = authority.substr(at + 1);
    }
    if (std::string why = CheckHost(authority); !why.empty()) return ParseError(text, why);
    url.host = std::string(authority);
  }
  if (std::string_view bad = FirstBadEscape(rest); !bad.empty()) {
    return ParseError(text, "invalid URL escape " + Quote(bad));
  }
  url.path = std::string(rest);
  return url;
}

errors::Expected<Url> Url::Parse(std::string_view text) {
  if (text.empty()) return ParseError(text, "empty url");
  auto url = ParseReference(text);
  if (!url) return url;
  if (url->scheme.empty()) return ParseError(text, "missing protocol scheme");
  if (url->host.empty()) return ParseError(text, "missing host");
  if (url->Hostname().empty()) return ParseError(text, "missing host name");
  return url;
}

std::string Url::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (has_authority || !host.empty() || has_userinfo) {
    out += "//";
    if (has_userinfo) out += userinfo + "@";
    out += host;
  }
  if (!path.empty() && path.front() != '/' && !host.empty()) out += '/';
  out += EscapeInvalid(path);
  if (force_query || !raw_query.empty()) out += "?" + EscapeInvalid(raw_query);
  if (has_fragment) out += "#" + EscapeInvalid(fragment);
  return out;
}

std::string Url::Redacted() const {
  size_t colon = userinfo.find(':');
  if (!has_userinfo || colon == std::string::npos) return String();
  Url copy = *this;
  copy.userinfo = userinfo.substr(0, colon + 1) + "xxxxx";
  return copy.String();
}

std::string RedactUrlText(std::string_view text) {
  // "scheme://" or "//" start an authority; without them the text starts with one (a "//"
  // later in the text, in a path or a query, says nothing about its start).
  const auto isSchemeChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  };
  const std::size_t colon = text.find("://");
  const bool hasScheme =
      colon != std::string_view::npos && colon > 0 &&
      ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')) &&
      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeChar);
  if (hasScheme || text.starts_with("//")) return RedactRaw(text);
  // Without a scheme the text starts with the authority.
  return RedactRaw("//" + std::string(text)).substr(2);
}

std::string Url::Hostname() const {
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    return host.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return host.substr(0, host.rfind(':'));
}

std::string Url::Port() const {
  size_t colon = host.rfind(':');
  if (colon == std::string::npos) return "";
  if (!host.empty() && host.front() == '[' && host.rfind(']') > colon) return "";
  return host.substr(colon + 1);
}

std::string Url::EffectivePort() const {
  std::string port = Port();
  if (!port.empty()) return port;
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return "";
}

std::string Url::RequestUri() const {
  std::string out = path.empty() ? "/" : EscapeInvalid(path);
  if (out.front() != '/') out.insert(out.begin(), '/');
  if (force_query || !raw_query.empty()) out += "?" + EscapeInvalid(raw_query);
  return out;
}

Url Url::ResolveReference(const Url& ref) const {
  Url target;
  if (!ref.scheme.empty()) {
    target = ref;
    target.path = RemoveDotSegments(ref.path);
    return target;
  }
  target.scheme = scheme;
  if (ref.has_authority) {
    target.has_authority = true;
    target.userinfo = ref.userinfo;
    target.has_userinfo = ref.has_userinfo;
    target.host = ref.host;
    target.path = RemoveDotSegments(ref.path);
    target.raw_query = ref.raw_query;
    target.force_query = ref.force_query;
  } else {
    target.has_authority = has_authority;
    target.userinfo = userinfo;
    target.has_userinfo = has_userinfo;
    target.host = host;
    if (ref.path.empty()) {
      target.path = path;
      bool ref_has_query = ref.force_query || !ref.raw_query.empty();
      target.raw_query = ref_has_query ? ref.raw_query : raw_query;
      target.force_query = ref_has_query ? ref.force_query : force_query;
    } else {
      if (ref.path.front() == '/') {
        target.path = RemoveDotSegments(ref.path);
      } else if (has_authority && path.empty()) {
        target.path = RemoveDotSegments("/" + ref.path);
      } else {
        size_t slash = path.rfind('/');
        std::string merged = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        target.path = RemoveDotSegments(merged + ref.path);
      }
      target.raw_query = ref.raw_query;
      target.force_query = ref.force_query;
    }
  }
  target.fragment = ref.fragment;
  target.has_fragment = ref.has_fragment;
  return target;
}

}  // namespace offerdesk::common::http
