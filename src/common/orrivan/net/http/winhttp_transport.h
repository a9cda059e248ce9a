#pragma once

#include <memory>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/platform_transport.h"
#include "common/orrivan/net/http/transport.h"

namespace offerdesk::common::http {

// The Windows transport, on the system's own HTTP stack (WinHTTP). One session for its whole
// life (opened at the first exchange) whose connection pool keeps one connection per host,
// reused by every request sent through it. Server certificates are verified against the
// Windows certificate store, always; proxies come from the standard environment variables
// (http proxies, as WinHTTP speaks no other kind); no compressed encoding is asked for; WinHTTP's
// own redirects, cookies and authentication are off, so the layers above see every answer as
// sent. An answer's head and body are bounded as the POSIX transport bounds them. Exchanges are
// serialised: one at a time per transport.
class WinHttpTransport : public Transport {
 public:
  explicit WinHttpTransport(TransportOptions options = {});
  ~WinHttpTransport() override;
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  errors::Expected<HttpResponse> RoundTrip(HttpRequest& request) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace offerdesk::common::http
