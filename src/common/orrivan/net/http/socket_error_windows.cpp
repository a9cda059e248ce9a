#include <winsock2.h>

#include "common/orrivan/net/http/socket_error.h"

namespace offerdesk::common::http {

// Winsock reports its own numbers, not the C runtime's errno values.
bool IsConnectionRefused(long os_error) { return os_error == WSAECONNREFUSED; }

}  // namespace offerdesk::common::http
