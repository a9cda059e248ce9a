#pragma once

namespace offerdesk::common::http {

// True when `os_error`, the system's error number of a failed connection attempt (libcurl's
// CURLINFO_OS_ERRNO), says the other end refused the connection: nothing listens there. Each
// platform numbers its socket errors its own way.
bool IsConnectionRefused(long os_error);

}  // namespace offerdesk::common::http
