/*
 * Builds the authenticated REST client. Default headers carry the user agent, the stored access
 * token and the accepted languages. Requests go through an HTTP client over a traced transport
 * with the configured timeout, and a token refresher is bound to the configuration's UAA endpoint.
 * clientWrapper::Do sends a request; on a 401 it refreshes the tokens, stores both in the
 * configuration, puts the new access token in the default header and sends once more. Only after
 * that does it try to decode an error response into the caller's decoder.
 */
#include "common/orrivan/net/http/client.h"

#include "common/helpers/r.h"
#include "common/json/json_reader.h"
#include "common/orrivan/i18n/detection/detector.h"
#include "common/orrivan/i18n/i18n.h"
#include "common/orrivan/net/http/curl_transport.h"
#include "common/orrivan/net/http/trace_transport.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/token_refresher/uaa_token_refresher.h"

#ifndef OFFERDESK_TARGET_OS
#error "OFFERDESK_TARGET_OS names the build target's operating system (set by CMake)"
#endif

namespace offerdesk::common::http {
namespace {

// Read only by userAgent.
constexpr char kCliVersion[] = "0.3.3";

// Texts of the shared catalogue; both begin and end with a line break.
constexpr char kLoginExpired[] = "\nYour login state has expired. Use '{{.Command}}' to relogin and try again.\n";
constexpr char kRefreshFailed[] = "\nAuthentication failed. Unable to refresh auth token: {{.Error}}. Try again later.\n";

// Do reads status_code straight away, so a result without a response gets a default-built one.
void EnsureResponse(rest::DoResult& result) {
  if (!result.response) result.response = HttpResponse{};
}

}  // namespace

clientWrapper::clientWrapper(rest::Client wrappedClient,
                             std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher,
                             std::shared_ptr<configuration::ReadWriter> config)
    : wrappedClient(std::move(wrappedClient)), tokenRefresher(std::move(tokenRefresher)), config(std::move(config)) {}

void clientWrapper::SetTokenRefresher(std::unique_ptr<token_refresher::TokenRefresher> refresher) {
  tokenRefresher = std::move(refresher);
}

// Needs a non-null tokenRefresher. When the refresh fails, both stored tokens stay as they were.
errors::Expected<std::string> clientWrapper::refreshAuthToken() {
  auto tokens = tokenRefresher->Refresh(config->RefreshToken());
  if (!tokens) return std::unexpected(tokens.error());
  config->SetAccessToken(tokens->accessToken);
  config->SetRefreshToken(tokens->refreshToken);
  return tokens->accessToken;
}

rest::DoResult clientWrapper::Do(rest::Request& r, const rest::ResponseTarget& respV, const rest::Decoder& errV) {
  // The wrapped client gets no error decoder; errV is applied below, once, to whichever answer is
  // final.
  rest::DoResult result = wrappedClient.Do(r, respV, {});
  EnsureResponse(result);

  // The token is refreshed at most once; a 401 after the retry is returned like any other answer.
  if (result.response->status_code == 401) {
    auto token = refreshAuthToken();
    if (!token) {
      // The refresh token itself was rejected, so only a new login helps; the message names the
      // login command.
      if (token.error().Is(errors::Kind::kInvalidToken)) {
        const std::string command = terminal::CommandColor(helpers::R("${COMMAND_NAME} login"));
        result.error = errors::Error(i18n::T(kLoginExpired, {{"Command", command}}));
      } else {
        result.error = errors::Error(i18n::T(kRefreshFailed, {{"Error", token.error().Message()}}));
      }
      // The caller gets the first 401 response, with its error replaced by the message.
      return result;
    }
    // The token is set on the default header, so later requests through this client send it too;
    // it is used exactly as the refresher returned it.
    wrappedClient.DefaultHeader.Set("Authorization", *token);
    result = wrappedClient.Do(r, respV, {});
    EnsureResponse(result);
  }

  // Only error-response errors are decoded. When the body parses as JSON and errV accepts it, the
  // error is cleared and the caller reads the answer from errV's target.
  if (errV && result.error && result.error->kind() == errors::Kind::kErrorResponse) {
    if (auto body = json::Parse(result.error->Detail()); body && errV(*body)) {
      result.error.reset();
    }
  }
  return result;
}

std::string userAgent() { return std::string("Orrivan CLI ") + kCliVersion + " / " + OFFERDESK_TARGET_OS + " "; }

std::vector<std::string> acceptLangs(configuration::Reader& config) {
  i18n::detection::SystemLocaleDetector detector;
  const std::string locale = i18n::Locale(config, detector);
  std::vector<std::string> langs{locale};
  // "fr_FR" gives "fr", which is added; "en_US" gives "en", so the list is en_US, en and nothing
  // more.
  const std::string lang = locale.size() < 2 ? "" : locale.substr(0, 2);
  if (lang != locale) langs.push_back(lang);
  if (locale != "en_US") {
    langs.push_back("en_US");
    langs.push_back("en");
  }
  return langs;
}

Header DefaultHeader(configuration::Reader& config) {
  Header header;
  header.Set("User-Agent", userAgent());
  header.Set("Authorization", config.AccessToken());
  // Add rather than Set: each language becomes a value of its own.
  for (auto& lang : acceptLangs(config)) header.Add("Accept-Language", std::move(lang));
  return header;
}

std::shared_ptr<Transport> makeTransport() {
  return std::make_shared<TraceLoggingTransport>(std::make_shared<CurlTransport>());
}

std::shared_ptr<HttpClient> NewHTTPClient(configuration::Reader& config) {
  const int32_t seconds = config.HTTPTimeout();
  // A zero or negative setting becomes 0 seconds, which the header documents as no limit.
  return std::make_shared<HttpClient>(makeTransport(), std::chrono::seconds(seconds > 0 ? seconds : 0));
}

std::unique_ptr<clientWrapper> NewRESTClient(std::shared_ptr<configuration::ReadWriter> config) {
  // The access token is read into the headers now; later refreshes reach them only through Do.
  rest::Client client{NewHTTPClient(*config), DefaultHeader(*config)};
  auto refresher = token_refresher::NewUaaTokenRefresher(config->UaaEndpoint());
  return std::make_unique<clientWrapper>(std::move(client), std::move(refresher), std::move(config));
}

std::unique_ptr<clientWrapper> NewRESTClient(std::shared_ptr<configuration::ReadWriter> config,
                                             std::shared_ptr<Transport> transport) {
  const int32_t seconds = config->HTTPTimeout();
  // The given transport is wrapped in the trace layer, just as makeTransport wraps the curl one.
  auto http_client = std::make_shared<HttpClient>(std::make_shared<TraceLoggingTransport>(std::move(transport)),
                                                  std::chrono::seconds(seconds > 0 ? seconds : 0));
  rest::Client client{std::move(http_client), DefaultHeader(*config)};
  auto refresher = token_refresher::NewUaaTokenRefresher(config->UaaEndpoint());
  return std::make_unique<clientWrapper>(std::move(client), std::move(refresher), std::move(config));
}

}  // namespace offerdesk::common::http
