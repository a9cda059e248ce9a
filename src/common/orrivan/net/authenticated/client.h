#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/http_client.h"
#include "common/orrivan/net/http/rest/client.h"
#include "common/orrivan/net/http/transport.h"
#include "common/orrivan/token_refresher/token_refresher.h"

// The authenticated client: the layer above the REST client and the token refresher that adds
// who is asking (user agent, bearer token, accepted languages) and survives one expired token.
namespace offerdesk::common::authenticated {

// What the client tells the user or the server on behalf of the layers above it, handed down as
// finished values: this layer neither translates, colours nor detects a locale.
struct Presentation {
  // The user's locale; the Accept-Language values are derived from it.
  std::string locale = "en_US";
  // The error text when the authorisation server refuses the refresh token (log in again).
  std::string loginExpired;
  // The error text when the refresh fails for another reason, given that reason's text.
  std::function<std::string(const std::string& cause)> refreshFailed;
};

// The client every catalog request goes through.
class RESTClientInterface {
 public:
  virtual ~RESTClientInterface() = default;
  // Sends `r` with the user agent, the stored bearer token and the accepted languages. A 401
  // answer makes it refresh the token once, store both new tokens and send `r` again; the last
  // answer's outcome is the REST layer's (rest::Decide), or a failure when the token could not be
  // renewed. The outcome always holds a response: an empty one of status 0 when none came back.
  virtual rest::Outcome Do(rest::Request& r, const rest::ResponseTarget& respV = {},
                           const rest::ErrorRecord& errV = {}) = 0;
};

// The authenticated client: a REST client over the traced transport, a token refresher and the
// core configuration that holds (and receives) the tokens, borrowed: it outlives the client (it is
// the command run's).
class ClientWrapper : public RESTClientInterface {
 public:
  ClientWrapper(rest::Client wrappedClient, std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher,
                configuration::ReadWriter& config, Presentation presentation);

  rest::Outcome Do(rest::Request& r, const rest::ResponseTarget& respV = {},
                   const rest::ErrorRecord& errV = {}) override;
  void SetTokenRefresher(std::unique_ptr<token_refresher::TokenRefresher> refresher);

 private:
  rest::Client wrapped_client_;
  std::unique_ptr<token_refresher::TokenRefresher> token_refresher_;
  configuration::ReadWriter& config_;
  Presentation presentation_;
};

// The authenticated client for the core configuration's tokens and settings; its token
// refresher is bound to the configuration's authorisation server endpoint, read now.
std::unique_ptr<ClientWrapper> NewRESTClient(configuration::ReadWriter& config, Presentation presentation);

// The same over a given transport below the trace layer (tests give a local or in-memory one).
std::unique_ptr<ClientWrapper> NewRESTClient(configuration::ReadWriter& config, Presentation presentation,
                                             std::unique_ptr<http::Transport> transport);

// An HTTP client over makeTransport() whose whole-exchange limit is the configured HTTP
// timeout in seconds (0: none).
std::unique_ptr<http::HttpClient> NewHTTPClient(configuration::Reader& config);

// The traced platform transport (libcurl; WinHTTP on Windows) with its default options
// (platform_transport.h): connection set-up limit 30 s, system trust roots, proxies from the
// environment, no compressed encoding.
std::unique_ptr<http::Transport> makeTransport();

// The default headers: User-Agent, Authorization (the stored access token as it is) and one
// Accept-Language value per entry of acceptLangs(locale).
http::Header DefaultHeader(configuration::Reader& config, std::string_view locale);

// "Orrivan CLI 0.3.3 / <os> " — the build target's operating system in lower case, and a
// trailing space.
std::string userAgent();

// The locale, its two-letter language when that differs, then "en_US" and "en" unless the
// locale is en_US: fr_FR gives fr_FR, fr, en_US, en.
std::vector<std::string> acceptLangs(std::string_view locale);

}  // namespace offerdesk::common::authenticated
