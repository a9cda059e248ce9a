#pragma once

#include <chrono>
#include <memory>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/platform_transport.h"
#include "common/orrivan/net/http/transport.h"

namespace offerdesk::common::http {

// The real transport, on libcurl. It keeps one handle for its whole life (made at the first
// exchange), so one connection per host serves every request sent through it (HTTP/1.1
// keep-alive). It speaks http and
// https only, verifies server certificates against the trusted roots and never turns that
// off, takes proxies from the standard environment variables, asks for no compressed
// encoding, and never follows redirects itself (HttpClient does, so that every hop passes
// through the layers above). Exchanges are serialised: one at a time per transport. A failed
// exchange says what happened in plain words (refused, name not found, certificate not
// trusted, timed out, stalled, cut short, too large), with libcurl's own text where it adds a
// detail.
class CurlTransport : public Transport {
 public:
  explicit CurlTransport(TransportOptions options = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  errors::Expected<HttpResponse> RoundTrip(HttpRequest& request) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace offerdesk::common::http
