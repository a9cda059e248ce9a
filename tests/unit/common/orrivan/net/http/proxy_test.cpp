/*
 * Table-driven tests for two proxy functions. ProxyFromEnvironment picks a proxy URL and a
 * no-proxy list for a target URL, reading variables through a lookup function. ProxyBypassed
 * decides whether a host matches a no-proxy list. Each row's map is passed in as that lookup, so
 * every row sees only its own variables. Every row runs in one loop, and its name or inputs go
 * into the failure message, so a failing row is named while the other rows still run.
 */
#include "common/orrivan/net/http/proxy.h"

#include <map>

#include <gtest/gtest.h>

namespace offerdesk::common::http {
namespace {

TEST(ProxyFromEnvironmentTest, PicksTheVariableForTheScheme) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* url;
    const char* proxy;
    // An empty string here, or in proxy, means that setting must come back empty.
    const char* no_proxy;
  };
  const Case cases[] = {
      {"nothing set", {}, "https://api.example/", "", ""},
      {"https lower case",
       {{"https_proxy", "http://p:1"}, {"HTTPS_PROXY", "http://q:2"}},
       "https://api.example/",
       "http://p:1",
       ""},
      {"https upper case", {{"HTTPS_PROXY", "http://q:2"}}, "https://api.example/", "http://q:2", ""},
      {"http proxy not used for https", {{"http_proxy", "http://p:1"}}, "https://api.example/", "", ""},
      {"http lower case", {{"http_proxy", "http://p:1"}}, "http://api.example/", "http://p:1", ""},
      {"http upper case", {{"HTTP_PROXY", "http://q:2"}}, "http://api.example/", "http://q:2", ""},
      {"HTTP_PROXY ignored in a CGI program",
       {{"HTTP_PROXY", "http://evil:1"}, {"REQUEST_METHOD", "GET"}},
       "http://api.example/",
       "",
       ""},
      {"all_proxy as fallback",
       {{"ALL_PROXY", "socks5://s:1080"}},
       "https://api.example/",
       "socks5://s:1080",
       ""},
      {"scheme-specific wins over all_proxy",
       {{"all_proxy", "socks5://s:1080"}, {"https_proxy", "http://p:1"}},
       "https://api.example/",
       "http://p:1",
       ""},
      {"no scheme means http",
       {{"https_proxy", "proxy.corp:3128"}},
       "https://api.example/",
       "http://proxy.corp:3128",
       ""},
      {"empty counts as unset",
       {{"https_proxy", ""}, {"HTTPS_PROXY", "http://q:2"}},
       "https://api.example/",
       "http://q:2",
       ""},
      {"exceptions passed on",
       {{"https_proxy", "http://p:1"}, {"NO_PROXY", ".corp,10.0.0.0/8"}},
       "https://api.example/",
       "http://p:1",
       ".corp,10.0.0.0/8"},
      {"loopback address never proxied", {{"http_proxy", "http://p:1"}}, "http://127.0.0.1:8080/", "", ""},
      {"localhost never proxied", {{"https_proxy", "http://p:1"}}, "https://LocalHost:8443/", "", ""},
      {"IPv6 loopback never proxied", {{"http_proxy", "http://p:1"}}, "http://[::1]:80/", "", ""},
      {"a name that only starts like loopback is proxied",
       {{"http_proxy", "http://p:1"}},
       "http://127.example/",
       "http://p:1",
       ""},
  };
  // ASSERT ends the test at the first URL that fails to parse, since the lines after it
  // dereference the result.
  for (const Case& c : cases) {
    auto url = Url::Parse(c.url);
    ASSERT_TRUE(url) << c.name;
    // A name missing from the map gives nullopt. This is how "not set" differs from a variable set
    // to "", which the "empty counts as unset" row relies on.
    auto env = [&c](const std::string& name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    ProxySettings settings = ProxyFromEnvironment(*url, env);
    EXPECT_EQ(settings.proxy, c.proxy) << c.name;
    EXPECT_EQ(settings.no_proxy, c.no_proxy) << c.name;
  }
}

TEST(ProxyBypassedTest, MatchesHostsDomainsAndTheWildcard) {
  struct Case {
    const char* host;
    const char* no_proxy;
    bool bypassed;
  };
  const Case cases[] = {
      {"api.example", "", false},
      {"api.example", "*", true},
      {"api.example", "api.example", true},
      {"API.Example", "api.EXAMPLE", true},
      {"api.example", "example", true},
      {"api.example", ".example", true},
      {"example", ".example", true},
      {"api.example.", "example", true},
      {"myexample", "example", false},
      {"example", "api.example", false},
      {"api.example", "other.test, api.example ", true},
      {"api.example", "other.test,,", false},
      {"10.1.2.3", "10.1.2.3", true},
      {"10.1.2.34", "10.1.2.3", false},
      {"[fd00::1]", "[fd00::1]", true},
      {"fd00::1", "fd00::1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyBypassed(c.host, c.no_proxy), c.bypassed) << c.host << " / " << c.no_proxy;
  }
}

}  // namespace
}  // namespace offerdesk::common::http
