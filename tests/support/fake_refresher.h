#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/token_refresher/token_refresher.h"

namespace offerdesk::testing {

// A token refresher that hands out the tokens it was given, or fails with `failure` while that
// is set, and remembers what it was asked.
class FakeRefresher : public common::token_refresher::TokenRefresher {
 public:
  explicit FakeRefresher(common::token_refresher::RefreshedTokens tokens,
                         std::optional<common::errors::Error> failure = std::nullopt)
      : tokens(std::move(tokens)), failure(std::move(failure)) {}

  common::errors::Expected<common::token_refresher::RefreshedTokens> Refresh(
      const std::string& old_token) override {
    ++calls;
    seen = old_token;
    if (failure) return std::unexpected(*failure);
    return tokens;
  }

  common::token_refresher::RefreshedTokens tokens;
  std::optional<common::errors::Error> failure;
  int calls = 0;
  std::string seen;  // the refresh token of the last call
};

}  // namespace offerdesk::testing
