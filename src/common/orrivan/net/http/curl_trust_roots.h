#pragma once

#include <string_view>

#include <curl/curl.h>

namespace offerdesk::common::http {

// Files and directories of trusted roots that replace the built-in ones.
inline constexpr std::string_view kCertFileEnvironmentVariable = "SSL_CERT_FILE";
inline constexpr std::string_view kCertDirEnvironmentVariable = "SSL_CERT_DIR";

// Points a libcurl handle at the system's trusted root certificates. Verification itself is
// always on; this only says where the roots are: SSL_CERT_FILE and SSL_CERT_DIR (which libcurl
// does not read) replace the built-in bundle file and directory. (Windows has no libcurl here:
// its transport trusts the system certificate store.)
CURLcode ApplyTrustRoots(CURL* handle);

}  // namespace offerdesk::common::http
