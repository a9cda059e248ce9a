#pragma once

#include <memory>
#include <string>

#include "common/orrivan/net/http/rest/client.h"
#include "common/orrivan/token_refresher/token_refresher.h"

namespace offerdesk::common::token_refresher {

// Refreshes through the platform's authorisation server with the OAuth 2.0 refresh-token grant:
// POST <uaaEndpoint>/oauth/token as the client "cf" with an empty secret.
class UaaTokenRefresher : public TokenRefresher {
 public:
  UaaTokenRefresher(std::string uaaEndpoint, rest::Client client);

  errors::Expected<RefreshedTokens> Refresh(const std::string& oldToken) override;

 private:
  std::string uaa_endpoint_;
  rest::Client client_;
};

// A refresher for `uaaEndpoint` over its own REST client on a plain HTTP client: no trace, no
// time limit, no default headers.
std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint);
// The same over a given REST client (tests give one on an in-memory transport).
std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint, rest::Client client);

}  // namespace offerdesk::common::token_refresher
