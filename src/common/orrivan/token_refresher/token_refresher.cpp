/*
 * Exchanges the configuration's stored refresh token through the refresher and returns the new
 * access token.
 */
#include "common/orrivan/token_refresher/token_refresher.h"

namespace offerdesk::common::token_refresher {

errors::Expected<std::string> RefreshStoredTokens(TokenRefresher& refresher,
                                                  configuration::ReadWriter& config) {
  auto tokens = refresher.Refresh(config.RefreshToken());
  // Returning before SetTokens leaves the stored tokens untouched on failure.
  if (!tokens) return errors::Fail(tokens.error());
  config.SetTokens(tokens->accessToken, tokens->refreshToken);
  return tokens->accessToken;
}

}  // namespace offerdesk::common::token_refresher
