/*
 * Follows redirects around a transport's single round trips and bounds the whole exchange by the
 * client's time limit. Do sets the deadline once and then loops. Each redirect answer with a
 * usable Location becomes a rewritten request for the next hop, and any other answer or failure is
 * returned.
 */
#include "common/orrivan/net/http/http_client.h"

#include <string>
#include <utility>

#include "common/helpers/ascii.h"
#include "common/orrivan/net/http/platform_transport.h"

namespace offerdesk::common::http {

namespace {

bool SameOrigin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && helpers::EqualFold(a.Hostname(), b.Hostname()) &&
         a.EffectivePort() == b.EffectivePort();
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpClient::HttpClient(std::unique_ptr<Transport> transport, std::chrono::milliseconds timeout)
    : transport_(std::move(transport)), timeout_(timeout) {}

errors::Expected<HttpResponse> HttpClient::Do(HttpRequest request) {
  if (timeout_.count() > 0) {
    auto deadline = std::chrono::steady_clock::now() + timeout_;
    // The client's limit only tightens: with a 5 s timeout and a request deadline 10 s away, the
    // deadline moves to 5 s from now, while an earlier request deadline stays.
    if (!request.deadline || deadline < *request.deadline) {
      request.deadline = deadline;
      request.time_limit = timeout_;
    }
  }
  // Kept so that the origin check compares every hop with where the request began, not with the
  // previous hop.
  const Url first_url = request.url;
  for (int redirects = 0;; ++redirects) {
    auto response = transport_->RoundTrip(request);
    if (!response || !IsRedirect(response->status_code)) return response;

    std::string location = response->GetHeader("Location");
    if (location.empty()) return response;
    auto ref = Url::ParseReference(location);
    if (!ref) {
      return errors::Fail(TransportError(
          request, "failed to parse Location header \"" + location + "\": " + ref.error().Message()));
    }
    Url next = request.url.ResolveReference(*ref);
    next.fragment.clear();
    next.has_fragment = false;
    if (next.scheme != "http" && next.scheme != "https") {
      return errors::Fail(
          TransportError(request, "redirect to unsupported protocol scheme \"" + next.scheme + "\""));
    }
    if (next.host.empty()) return errors::Fail(TransportError(request, "redirect without host"));
    // Ten redirects are followed; the eleventh redirect answer, seen while redirects is 10, fails.
    if (redirects + 1 > kMaxRedirects) {
      return errors::Fail(
          TransportError(request, "stopped after " + std::to_string(kMaxRedirects) + " redirects"));
    }

    int status = response->status_code;
    if (status == 307 || status == 308) {
      // The body goes again; a stream already read cannot.
      if (request.body_stream) return response;
    } else {
      // For 301, 302 and 303, only GET and HEAD keep their method; the body and its stated length
      // are dropped.
      if (request.method != "GET" && request.method != "HEAD") request.method = "GET";
      request.body.clear();
      request.body_stream.reset();
      request.content_length = 0;
    }
    if (!SameOrigin(first_url, next)) {
      request.header.Del("Authorization");
      request.header.Del("Www-Authenticate");
      request.header.Del("Cookie");
      request.header.Del("Cookie2");
    }
    request.url = std::move(next);
  }
}

std::unique_ptr<HttpClient> NewDefaultHttpClient() {
  return std::make_unique<HttpClient>(NewPlatformTransport());
}

}  // namespace offerdesk::common::http
