#pragma once

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"

namespace offerdesk::common::http {

// Carries out one HTTP exchange: sends the request and reads the whole response. Layers that
// watch or change exchanges (tracing, test fakes) implement it and wrap another transport.
// The request is passed by reference so that such a layer may replace a streamed body by an
// in-memory copy before handing it on.
class Transport {
 public:
  virtual ~Transport() = default;
  // A failure to exchange (connect, name lookup, TLS, time-out) is an error of kind kTransport;
  // any answer from the server, whatever its status, is a response.
  virtual errors::Expected<HttpResponse> RoundTrip(HttpRequest& request) = 0;
};

}  // namespace offerdesk::common::http
