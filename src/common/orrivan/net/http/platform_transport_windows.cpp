/*
 * Hands the options to a new WinHttpTransport, owned by the caller alone, for the Windows build.
 */
#include "common/orrivan/net/http/platform_transport.h"

#include "common/orrivan/net/http/winhttp_transport.h"

namespace offerdesk::common::http {

std::unique_ptr<Transport> NewPlatformTransport(TransportOptions options) {
  return std::make_unique<WinHttpTransport>(options);
}

}  // namespace offerdesk::common::http
