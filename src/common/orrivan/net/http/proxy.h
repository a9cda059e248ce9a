#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/helpers/environment.h"
#include "common/orrivan/net/http/url.h"

namespace offerdesk::common::http {

// The environment variables ProxyFromEnvironment reads.
inline constexpr std::string_view kHttpsProxyEnvironmentVariable = "https_proxy";
inline constexpr std::string_view kHttpsProxyUpperCaseEnvironmentVariable = "HTTPS_PROXY";
inline constexpr std::string_view kHttpProxyEnvironmentVariable = "http_proxy";
inline constexpr std::string_view kHttpProxyUpperCaseEnvironmentVariable = "HTTP_PROXY";
inline constexpr std::string_view kAllProxyEnvironmentVariable = "all_proxy";
inline constexpr std::string_view kAllProxyUpperCaseEnvironmentVariable = "ALL_PROXY";
inline constexpr std::string_view kNoProxyEnvironmentVariable = "no_proxy";
inline constexpr std::string_view kNoProxyUpperCaseEnvironmentVariable = "NO_PROXY";
inline constexpr std::string_view kCGIRequestMethodEnvironmentVariable = "REQUEST_METHOD";

// Reads one environment variable; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Where a request goes: through `proxy` (a URL, "" for a direct connection), except for hosts
// matched by `no_proxy` (a comma-separated list of host names, domains and addresses).
struct ProxySettings {
  std::string proxy;
  std::string no_proxy;
};

// The proxy for `url` from the standard variables. https URLs use https_proxy, then
// HTTPS_PROXY; http URLs use http_proxy, then HTTP_PROXY (the upper-case one is ignored when
// REQUEST_METHOD is set: in a CGI program it can be set by a client through a "Proxy:" request
// header); both fall back to all_proxy, then ALL_PROXY. Empty values count as unset. A proxy
// given without a scheme is an http proxy. The exceptions come from no_proxy, then NO_PROXY.
// Requests to localhost and loopback addresses never go through a proxy.
ProxySettings ProxyFromEnvironment(const Url& url, const EnvLookup& env = helpers::LookupEnv);

// True when `host` is one of the exceptions of a no_proxy list: "*" (every host), a host name
// or address given in full, or a domain ("example.com" or ".example.com"), which takes its
// subdomains too. Case is ignored, as are blanks around the entries and IPv6 brackets. For
// transports that do not match the list themselves.
bool ProxyBypassed(std::string_view host, std::string_view no_proxy);

}  // namespace offerdesk::common::http
