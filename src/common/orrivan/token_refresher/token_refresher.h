#pragma once

#include <string>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::token_refresher {

// The tokens a refresh hands back.
struct RefreshedTokens {
  // The new access token as the "Authorization" header takes it: its type, a space, the token.
  std::string accessToken;
  std::string refreshToken;
};

// Exchanges a refresh token for a new access token when the platform answers 401.
class TokenRefresher {
 public:
  virtual ~TokenRefresher() = default;
  // `oldToken` is the stored refresh token. A refused token is an error of kind kInvalidToken;
  // every other failure is an error of another kind. Never returns tokens with an error.
  virtual errors::Expected<RefreshedTokens> Refresh(const std::string& oldToken) = 0;
};

// Exchanges the refresh token stored in `config` through `refresher` and stores both new tokens
// there, in one write; returns the new access token. On failure nothing is stored. The one way tokens are
// renewed, whether a request met a 401 or a plug-in asked for it.
errors::Expected<std::string> RefreshStoredTokens(TokenRefresher& refresher,
                                                  configuration::ReadWriter& config);

}  // namespace offerdesk::common::token_refresher
