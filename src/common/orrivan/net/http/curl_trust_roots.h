#pragma once

#include <string_view>

#include <curl/curl.h>

namespace offerdesk::common::http {

// Files and directories of trusted roots that replace the built-in ones (POSIX only).
inline constexpr std::string_view kCertFileEnvironmentVariable = "SSL_CERT_FILE";
inline constexpr std::string_view kCertDirEnvironmentVariable = "SSL_CERT_DIR";

// Points a libcurl handle at the platform's trusted root certificates. Verification itself is
// always on; this only says where the roots are. On POSIX systems SSL_CERT_FILE and
// SSL_CERT_DIR (which libcurl does not read) replace the built-in bundle file and directory;
// on Windows the system certificate store is used.
CURLcode ApplyTrustRoots(CURL* handle);

}  // namespace offerdesk::common::http
