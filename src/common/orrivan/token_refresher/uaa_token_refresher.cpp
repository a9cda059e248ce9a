#include "common/orrivan/token_refresher/uaa_token_refresher.h"

#include <optional>
#include <string_view>
#include <utility>

#include "common/helpers/base64.h"
#include "common/json/json_decode.h"
#include "common/json/json_reader.h"
#include "common/orrivan/errors/shared_errors.h"

namespace offerdesk::common::token_refresher {

namespace {

// The client credentials: client id "cf", a colon, an empty secret.
constexpr std::string_view kClientCredentials = "cf:";

// The success answer.
struct uaaTokenResponse {
  std::string AccessToken;   // "access_token"
  std::string TokenType;     // "token_type"
  std::string RefreshToken;  // "refresh_token"
};

template <class Visit>
void VisitFields(uaaTokenResponse& record, Visit&& visit) {
  visit("access_token", record.AccessToken);
  visit("token_type", record.TokenType);
  visit("refresh_token", record.RefreshToken);
}

// The error answer.
struct uaaErrorResponse {
  std::string Code;         // "error"
  std::string Description;  // "error_description"
};

template <class Visit>
void VisitFields(uaaErrorResponse& record, Visit&& visit) {
  visit("error", record.Code);
  visit("error_description", record.Description);
}

// A token answer of the wrong shape, in this client's own words: both records hold texts only.
std::string MismatchText(const json::decode::Mismatch& mismatch) {
  if (mismatch.pointer.empty()) {
    return "cannot read the answer: expected an object, got " + std::string(json::TypeName(mismatch.found));
  }
  return "cannot read the answer: \"" + std::string(mismatch.key) + "\" must be a string, not " +
         std::string(json::TypeName(mismatch.found));
}

// The error an error answer names: a refused token, or another error with its code. An answer
// that names no code, or whose members have the wrong type, stays the status-code error.
std::optional<errors::Error> Named(const uaaErrorResponse& record, int status,
                                   const errors::Expected<void>& read) {
  if (!read || record.Code.empty()) return std::nullopt;
  if (record.Code == "invalid-token") return errors::InvalidTokenError(record.Description);
  return errors::ServerError(status, record.Description);
}

}  // namespace

UaaTokenRefresher::UaaTokenRefresher(std::string uaaEndpoint, rest::Client client)
    : uaa_endpoint_(std::move(uaaEndpoint)), client_(std::move(client)) {}

errors::Expected<RefreshedTokens> UaaTokenRefresher::Refresh(const std::string& oldToken) {
  rest::Request request = rest::NewRequest("POST", uaa_endpoint_ + "/oauth/token");
  request.Set("Authorization", "Basic " + helpers::Base64Encode(kClientCredentials))
      .Field("refresh_token", oldToken)
      .Field("grant_type", "refresh_token")
      .Field("scope", "");

  uaaTokenResponse tokens;
  uaaErrorResponse refusal;
  rest::Outcome outcome =
      client_.Do(request, rest::DecodeInto(tokens, MismatchText), rest::ErrorInto(refusal, Named));
  // A refusal, an error answer without a code, a transport failure, an answer that does not read.
  if (!outcome.ok()) return errors::Fail(*outcome.error);

  if (tokens.AccessToken.empty()) {
    return errors::Fail("Authentication server answered without an access token");
  }
  // A server may keep the refresh token in use and send none; the old one then stays valid
  // and must not be replaced by nothing.
  if (tokens.RefreshToken.empty()) tokens.RefreshToken = oldToken;
  return RefreshedTokens{tokens.TokenType + " " + tokens.AccessToken, tokens.RefreshToken};
}

std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint) {
  return NewUaaTokenRefresher(std::move(uaaEndpoint), rest::Client{http::NewDefaultHttpClient(), {}});
}

std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint, rest::Client client) {
  return std::make_unique<UaaTokenRefresher>(std::move(uaaEndpoint), std::move(client));
}

}  // namespace offerdesk::common::token_refresher
