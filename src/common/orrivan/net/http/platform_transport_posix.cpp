#include "common/orrivan/net/http/platform_transport.h"

#include "common/orrivan/net/http/curl_transport.h"

namespace offerdesk::common::http {

std::shared_ptr<Transport> NewPlatformTransport(TransportOptions options) {
  CurlTransportOptions curl;
  curl.connect_timeout = options.connect_timeout;
  curl.keep_alive = options.keep_alive;
  curl.timeout = options.timeout;
  return std::make_shared<CurlTransport>(curl);
}

}  // namespace offerdesk::common::http
