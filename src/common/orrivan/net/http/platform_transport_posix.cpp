/*
 * Hands the options to a new CurlTransport, the platform transport of the POSIX build.
 */
#include "common/orrivan/net/http/platform_transport.h"

#include "common/orrivan/net/http/curl_transport.h"

namespace offerdesk::common::http {

std::shared_ptr<Transport> NewPlatformTransport(TransportOptions options) {
  return std::make_shared<CurlTransport>(options);
}

}  // namespace offerdesk::common::http
