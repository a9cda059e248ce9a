/*
 * Tests a failed connection's system error number against POSIX ECONNREFUSED.
 */
#include <cerrno>

#include "common/orrivan/net/http/socket_error.h"

namespace offerdesk::common::http {

bool IsConnectionRefused(long os_error) { return os_error == ECONNREFUSED; }

}  // namespace offerdesk::common::http
