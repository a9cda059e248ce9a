#include "common/orrivan/net/http/proxy.h"

#include "common/helpers/ascii.h"

#include <initializer_list>

namespace offerdesk::common::http {

namespace {

std::string FirstSet(const EnvLookup& env, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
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

}  // namespace offerdesk::common::http
