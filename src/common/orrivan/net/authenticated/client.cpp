/*
 * Builds the authenticated REST client from three parts: default headers taken from the
 * configuration and locale, an HTTP client over a traced transport, and a token refresher for the
 * configured endpoint. Both NewRESTClient overloads create the HTTP client and hand it to
 * NewClient, which assembles the ClientWrapper. Do sends once, and on a 401 it refreshes the
 * stored tokens, writes the new Authorization into the wrapped client's default header and sends
 * again.
 */
#include "common/orrivan/net/authenticated/client.h"

#include "common/orrivan/net/http/platform_transport.h"
#include "common/orrivan/net/http/trace_transport.h"
#include "common/orrivan/token_refresher/uaa_token_refresher.h"

#ifndef OFFERDESK_TARGET_OS
#error "OFFERDESK_TARGET_OS names the build target's operating system (set by CMake)"
#endif

namespace offerdesk::common::authenticated {
namespace {

constexpr char kCliVersion[] = "0.3.3";

rest::Outcome WithResponse(rest::Outcome outcome) {
  // A missing response is replaced by a default-constructed one, so callers can read it without a
  // check.
  if (!outcome.response) outcome.response = http::HttpResponse{};
  return outcome;
}

std::chrono::seconds Timeout(configuration::Reader& config) {
  const int32_t seconds = config.HTTPTimeout();
  // A negative configured timeout is clamped to 0, the same as no limit.
  return std::chrono::seconds(seconds > 0 ? seconds : 0);
}

std::unique_ptr<ClientWrapper> NewClient(configuration::ReadWriter& config, Presentation presentation,
                                         std::unique_ptr<http::HttpClient> httpClient) {
  // DefaultHeader reads the access token once, here; later tokens reach the header only through
  // Do's refresh.
  rest::Client client{std::move(httpClient), DefaultHeader(config, presentation.locale)};
  auto refresher = token_refresher::NewUaaTokenRefresher(config.UaaEndpoint());
  return std::make_unique<ClientWrapper>(std::move(client), std::move(refresher), config,
                                         std::move(presentation));
}

}  // namespace

ClientWrapper::ClientWrapper(rest::Client wrappedClient,
                             std::unique_ptr<token_refresher::TokenRefresher> tokenRefresher,
                             configuration::ReadWriter& config, Presentation presentation)
    : wrapped_client_(std::move(wrappedClient)),
      token_refresher_(std::move(tokenRefresher)),
      config_(config),
      presentation_(std::move(presentation)) {}

void ClientWrapper::SetTokenRefresher(std::unique_ptr<token_refresher::TokenRefresher> refresher) {
  token_refresher_ = std::move(refresher);
}

rest::Outcome ClientWrapper::Do(rest::Request& r, const rest::ResponseTarget& respV,
                                const rest::ErrorRecord& errV) {
  // A success body goes to its target as it arrives; the 401 before a resend has none.
  rest::SuccessBody body(respV);
  auto answer = wrapped_client_.Send(r, &body);
  // Only a received 401 triggers a refresh, and a transport failure goes straight to Decide. A
  // second 401 after the resend is not refreshed again.
  if (answer && answer->status_code == 401) {
    auto token = token_refresher::RefreshStoredTokens(*token_refresher_, config_);
    if (!token) {
      if (token.error().Is(errors::Kind::kInvalidToken)) {
        // The failure keeps the 401 answer, so the outcome still carries a response.
        return rest::Outcome::Failed(errors::Error(presentation_.loginExpired), std::move(*answer));
      }
      const std::string& cause = token.error().Message();
      return rest::Outcome::Failed(
          errors::Error(presentation_.refreshFailed ? presentation_.refreshFailed(cause) : cause),
          std::move(*answer));
    }
    // Because it is set on the default header, the new token serves this resend and every later
    // request through this client.
    wrapped_client_.DefaultHeader.Set("Authorization", *token);
    answer = wrapped_client_.Send(r, &body);
  }
  return WithResponse(rest::Decide(std::move(answer), body, errV));
}

std::string userAgent() {
  return std::string("Orrivan CLI ") + kCliVersion + " / " + OFFERDESK_TARGET_OS + " ";
}

std::vector<std::string> acceptLangs(std::string_view locale) {
  std::vector<std::string> langs{std::string(locale)};
  // For a locale shorter than two characters the language part is empty, and for a bare "de" it
  // equals the locale, so it is not repeated. Example: "zh_Hans" gives zh_Hans, zh, en_US, en.
  const std::string_view lang = locale.size() < 2 ? std::string_view() : locale.substr(0, 2);
  if (lang != locale) langs.emplace_back(lang);
  if (locale != "en_US") {
    langs.emplace_back("en_US");
    langs.emplace_back("en");
  }
  return langs;
}

http::Header DefaultHeader(configuration::Reader& config, std::string_view locale) {
  http::Header header;
  header.Set("User-Agent", userAgent());
  header.Set("Authorization", config.AccessToken());
  // Add is called once per entry, in acceptLangs order.
  for (auto& lang : acceptLangs(locale)) header.Add("Accept-Language", std::move(lang));
  return header;
}

std::unique_ptr<http::Transport> makeTransport() {
  return std::make_unique<http::TraceLoggingTransport>(http::NewPlatformTransport());
}

std::unique_ptr<http::HttpClient> NewHTTPClient(configuration::Reader& config) {
  return std::make_unique<http::HttpClient>(makeTransport(), Timeout(config));
}

std::unique_ptr<ClientWrapper> NewRESTClient(configuration::ReadWriter& config, Presentation presentation) {
  auto httpClient = NewHTTPClient(config);
  return NewClient(config, std::move(presentation), std::move(httpClient));
}

std::unique_ptr<ClientWrapper> NewRESTClient(configuration::ReadWriter& config, Presentation presentation,
                                             std::unique_ptr<http::Transport> transport) {
  // The given transport replaces the platform one but is still wrapped in the trace layer, so its
  // exchanges are logged the same way.
  auto httpClient = std::make_unique<http::HttpClient>(
      std::make_unique<http::TraceLoggingTransport>(std::move(transport)), Timeout(config));
  return NewClient(config, std::move(presentation), std::move(httpClient));
}

}  // namespace offerdesk::common::authenticated
