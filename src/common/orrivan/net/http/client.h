#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/net/http/http_client.h"
#include "common/orrivan/net/http/rest/client.h"
#include "common/orrivan/token_refresher/token_refresher.h"

namespace offerdesk::common::http {

// The client every catalog request goes through.
class RESTClientInterface {
 public:
  virtual ~RESTClientInterface() = default;
  // Sends `r` with the user agent, the stored bearer token and the accepted languages. A 401
  // answer makes it refresh the token once, store both new tokens and send `r` again. When no
  // response came back the result holds an empty response of status 0. A non-success answer
  // whose body decodes into `errV` comes back without an error.
  virtual rest::DoResult Do(rest::Request& r, const rest::ResponseTarget& respV = {},
                            const rest::Decoder& errV = {}) = 0;
};

// The authenticated client: a REST client over the traced transport, a token refresher and the
// core configuration that holds (and receives) the tokens.
class clientWrapper : public RESTClientInterface {
 public:
  clientWrapper(rest::Client wrappedClient, std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher,
                std::shared_ptr<configuration::ReadWriter> config);

  rest::DoResult Do(rest::Request& r, const rest::ResponseTarget& respV = {},
                    const rest::Decoder& errV = {}) override;
  void SetTokenRefresher(std::unique_ptr<token_refresher::TokenRefresher> refresher);

 private:
  // Exchanges the stored refresh token and stores both new tokens; returns the new access token.
  errors::Expected<std::string> refreshAuthToken();

  rest::Client wrappedClient;
  std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher;
  std::shared_ptr<configuration::ReadWriter> config;
};

// The authenticated client for the core configuration's tokens and settings; its token
// refresher is bound to the configuration's authorisation server endpoint, read now.
std::unique_ptr<clientWrapper> NewRESTClient(std::shared_ptr<configuration::ReadWriter> config);

// The same over a given transport below the trace layer (tests give a local or in-memory one).
std::unique_ptr<clientWrapper> NewRESTClient(std::shared_ptr<configuration::ReadWriter> config,
                                             std::shared_ptr<Transport> transport);

// An HTTP client over makeTransport() whose whole-exchange limit is the configured HTTP
// timeout in seconds (0: none).
std::shared_ptr<HttpClient> NewHTTPClient(configuration::Reader& config);

// The traced libcurl transport: connection set-up limit 30 s (TCP and TLS), TCP keep-alive
// 30 s, system trust roots, proxies from the environment, no compressed encoding.
std::shared_ptr<Transport> makeTransport();

// The default headers: User-Agent, Authorization (the stored access token as it is) and one
// Accept-Language value per entry of acceptLangs.
Header DefaultHeader(configuration::Reader& config);

// "Orrivan CLI 0.3.3 / <os> " — the build target's operating system in lower case, and a
// trailing space.
std::string userAgent();

// The chosen locale, its two-letter language when that differs, then "en_US" and "en" unless
// the locale is en_US: fr_FR gives fr_FR, fr, en_US, en.
std::vector<std::string> acceptLangs(configuration::Reader& config);

}  // namespace offerdesk::common::http
