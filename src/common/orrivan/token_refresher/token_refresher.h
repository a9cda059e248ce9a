#pragma once

#include <string>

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

}  // namespace offerdesk::common::token_refresher
