/*
 * Chooses a proxy for a URL from environment variables read through a caller-supplied lookup, and
 * decides whether a host is exempt from it. ProxyFromEnvironment returns the proxy URL and the
 * no-proxy list it found; ProxyBypassed then matches a host name against that list.
 */
#include "common/orrivan/net/http/proxy.h"

#include "common/helpers/ascii.h"

#include <initializer_list>

namespace offerdesk::common::http {

namespace {

std::string FirstSet(const EnvLookup& env, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    // A variable set to an empty value counts as unset; the first non-empty name in the list wins.
    if (auto value = env(std::string(name)); value && !value->empty()) return *value;
  }
  return "";
}

bool IsLoopback(std::string_view name) {
  const std::string host = helpers::ToLowerASCII(name);
  if (host == "localhost" || host == "::1") return true;
  if (!host.starts_with("127.")) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

ProxySettings ProxyFromEnvironment(const Url& url, const EnvLookup& env) {
  ProxySettings settings;
  if (IsLoopback(url.Hostname())) return settings;
  if (url.scheme == "https") {
    settings.proxy = FirstSet(env, {kHttpsProxyEnvironmentVariable, kHttpsProxyUpperCaseEnvironmentVariable});
  } else if (url.scheme == "http") {
    // The CGI variable only needs to exist, even empty, for the upper-case http proxy variable to
    // be skipped.
    bool cgi = env(std::string(kCGIRequestMethodEnvironmentVariable)).has_value();
    settings.proxy =
        cgi ? FirstSet(env, {kHttpProxyEnvironmentVariable})
            : FirstSet(env, {kHttpProxyEnvironmentVariable, kHttpProxyUpperCaseEnvironmentVariable});
  }
  if (settings.proxy.empty()) {
    settings.proxy = FirstSet(env, {kAllProxyEnvironmentVariable, kAllProxyUpperCaseEnvironmentVariable});
  }
  if (settings.proxy.empty()) return settings;
  if (settings.proxy.find("://") == std::string::npos) settings.proxy = "http://" + settings.proxy;
  settings.no_proxy = FirstSet(env, {kNoProxyEnvironmentVariable, kNoProxyUpperCaseEnvironmentVariable});
  return settings;
}

bool ProxyBypassed(std::string_view host_name, std::string_view no_proxy) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  auto unbracket = [](std::string_view s) {
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    return s;
  };
  std::string host = helpers::ToLowerASCII(unbracket(host_name));
  while (!host.empty() && host.back() == '.') host.pop_back();
  while (!no_proxy.empty()) {
    const std::size_t comma = no_proxy.find(',');
    std::string_view entry = trim(no_proxy.substr(0, comma));
    no_proxy = comma == std::string_view::npos ? std::string_view() : no_proxy.substr(comma + 1);
    if (entry == "*") return true;
    entry = unbracket(entry);
    while (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
    if (entry.empty()) continue;
    const std::string domain = helpers::ToLowerASCII(entry);
    // Leading dots were stripped, so ".example.com" and "example.com" both match "example.com" and
    // "api.example.com", but never "badexample.com", since the byte before the suffix must be a
    // dot.
    if (host == domain) return true;
    if (host.size() > domain.size() && host.ends_with(domain) &&
        host[host.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace offerdesk::common::http
