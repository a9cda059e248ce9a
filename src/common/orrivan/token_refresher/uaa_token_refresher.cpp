#include "common/orrivan/token_refresher/uaa_token_refresher.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/helpers/base64.h"
#include "common/json/json_reader.h"
#include "common/orrivan/errors/shared_errors.h"

namespace offerdesk::common::token_refresher {

namespace {

// The client credentials: client id "cf", a colon, an empty secret.
constexpr std::string_view kClientCredentials = "cf:";

// Reads the text members of an answer; a member of another type is an error, an absent one
// stays empty.
struct Members {
  std::vector<std::pair<const char*, std::string*>> fields;

  errors::Expected<void> operator()(const nlohmann::json& value) const {
    if (value.is_null()) return {};
    if (!value.is_object()) {
      return errors::Fail("cannot read the answer: expected an object, got " +
                          std::string(json::TypeName(value)));
    }
    for (const auto& [key, target] : fields) {
      auto it = value.find(key);
      if (it == value.end() || it->is_null()) continue;
      if (!it->is_string()) {
        return errors::Fail("cannot read the answer: \"" + std::string(key) + "\" must be a string, not " +
                            std::string(json::TypeName(*it)));
      }
      *target = it->get<std::string>();
    }
    return {};
  }
};

}  // namespace

UaaTokenRefresher::UaaTokenRefresher(std::string uaaEndpoint, rest::Client client)
    : uaa_endpoint_(std::move(uaaEndpoint)), client_(std::move(client)) {}

errors::Expected<RefreshedTokens> UaaTokenRefresher::Refresh(const std::string& oldToken) {
  rest::Request request = rest::NewRequest("POST", uaa_endpoint_ + "/oauth/token");
  request.Set("Authorization", "Basic " + helpers::Base64Encode(kClientCredentials))
      .Field("refresh_token", oldToken)
      .Field("grant_type", "refresh_token")
      .Field("scope", "");

  // uaaTokenResponse and uaaErrorResponse.
  std::string AccessToken, TokenType, RefreshToken;
  std::string Code, Description;
  rest::Decoder tokenResponse =
      Members{{{"access_token", &AccessToken}, {"token_type", &TokenType}, {"refresh_token", &RefreshToken}}};
  rest::Decoder errorResponse = Members{{{"error", &Code}, {"error_description", &Description}}};

  rest::DoResult result = client_.Do(request, tokenResponse, errorResponse);
  if (result.error) return errors::Fail(*result.error);
  const http::HttpResponse& response = *result.response;

  if (!Code.empty()) {
    if (Code == "invalid-token") return errors::Fail(errors::InvalidTokenError(Description));
    return errors::Fail(errors::ServerError(response.status_code, Description));
  }
  // An error answer that decoded but names no error carries no tokens either.
  if (!rest::IsSuccessStatus(response.status_code)) {
    return errors::Fail(rest::ErrorResponse(response.status_code, response.body));
  }
  if (AccessToken.empty()) {
    return errors::Fail("Authentication server answered without an access token");
  }
  // A server may keep the refresh token in use and send none; the old one then stays valid
  // and must not be replaced by nothing.
  if (RefreshToken.empty()) RefreshToken = oldToken;
  return RefreshedTokens{TokenType + " " + AccessToken, RefreshToken};
}

std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint) {
  return NewUaaTokenRefresher(std::move(uaaEndpoint), rest::Client{http::NewDefaultHttpClient(), {}});
}

std::unique_ptr<TokenRefresher> NewUaaTokenRefresher(std::string uaaEndpoint, rest::Client client) {
  return std::make_unique<UaaTokenRefresher>(std::move(uaaEndpoint), std::move(client));
}

}  // namespace offerdesk::common::token_refresher
