#pragma once

#include <chrono>
#include <memory>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/transport.h"

namespace offerdesk::common::http {

// Most redirects one request may follow.
inline constexpr int kMaxRedirects = 10;

// Sends requests through a transport and follows redirects itself, so that every hop passes
// through the transport (and whatever wraps it):
//   - 301, 302, 303 are followed with GET and no body, except that GET and HEAD keep their
//     method; 307 and 308 repeat the method and the body (a body that cannot be read twice
//     is not resent: the redirect answer is returned instead);
//   - a relative Location is resolved against the request's URL; an answer without Location
//     is returned as it is;
//   - Authorization, Cookie and WWW-Authenticate are not carried to another scheme, host or
//     port, so credentials never reach a server they were not meant for;
//   - after kMaxRedirects redirects the request fails.
// The time limit, when not zero, covers the whole exchange including every hop.
class HttpClient {
 public:
  explicit HttpClient(std::unique_ptr<Transport> transport,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

  errors::Expected<HttpResponse> Do(HttpRequest request);

  Transport& transport() const { return *transport_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  std::unique_ptr<Transport> transport_;
  std::chrono::milliseconds timeout_;
};

// A client over a fresh platform transport with the default connection settings and no time
// limit: what a part of the program uses when it needs no special transport.
std::unique_ptr<HttpClient> NewDefaultHttpClient();

}  // namespace offerdesk::common::http
