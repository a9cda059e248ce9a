#pragma once

#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::http {

// A URL split into its parts, each kept as written so that a parsed URL serialises back to the
// same bytes. Only bytes that can never appear in a request target (spaces, non-ASCII, a few
// punctuation marks) are percent-encoded when serialising.
struct Url {
  std::string scheme;    // lower case; empty in a relative reference
  std::string userinfo;  // "user:password" as written, without the "@"
  bool has_userinfo = false;
  std::string host;            // "host[:port]" as written; IPv6 literals keep their brackets
  bool has_authority = false;  // "//" present
  std::string path;            // as written, still escaped
  std::string raw_query;       // without the "?"
  bool force_query = false;    // a "?" with nothing after it
  std::string fragment;        // without the "#"
  bool has_fragment = false;

  // Parses an absolute URL with a scheme and a host. Errors read
  // `parse "<url>": <reason>`, with any password in the URL masked.
  static errors::Expected<Url> Parse(std::string_view text);
  // Parses an absolute URL or a relative reference (such as a Location header's "/next").
  static errors::Expected<Url> ParseReference(std::string_view text);

  std::string String() const;
  // The same text with the password of the user information replaced by "xxxxx", for messages.
  std::string Redacted() const;
  // Host name without port and brackets.
  std::string Hostname() const;
  // The port as written, or "" when none is given.
  std::string Port() const;
  // The port as written, or the scheme's default ("80", "443").
  std::string EffectivePort() const;
  // Path (or "/") and query: the target of the request line.
  std::string RequestUri() const;

  // Resolves a reference against this URL as a browser does with a link.
  Url ResolveReference(const Url& ref) const;

  bool operator==(const Url&) const = default;
};

// A text naming a URL, for messages: the password of its user information becomes "xxxxx"
// ("https://user:xxxxx@host", or "user:xxxxx@host" written without a scheme). The text need not
// parse: it may be what a user typed.
std::string RedactUrlText(std::string_view text);

}  // namespace offerdesk::common::http
