#pragma once

#include <span>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::http {

// Files and directories of trusted roots that replace the ones found on the system.
inline constexpr std::string_view kCertFileEnvironmentVariable = "SSL_CERT_FILE";
inline constexpr std::string_view kCertDirEnvironmentVariable = "SSL_CERT_DIR";

// Where Linux distributions keep their trusted roots: one bundle file, and one directory of
// certificates named by hash. The executable may run on another distribution than the one it
// was built on, so the places are looked up at run time rather than taken from the build.
struct TrustRootPlaces {
  std::span<const std::string_view> files;
  std::span<const std::string_view> dirs;
};
// Debian and Ubuntu, Fedora and RHEL, openSUSE, Alpine and Arch, in that order.
TrustRootPlaces SystemTrustRootPlaces();

// The bundle file and the directory a TLS exchange trusts; "" where there is none.
struct TrustRoots {
  std::string file;
  std::string dir;
};

// SSL_CERT_FILE and SSL_CERT_DIR when either is set (used as given, even when missing: then
// the exchange fails on it, naming it); else the first existing file and the first existing
// directory among `places`. An error naming every place looked at when none exists.
errors::Expected<TrustRoots> FindTrustRoots(TrustRootPlaces places = SystemTrustRootPlaces());

// Points a libcurl handle at `roots`. Verification itself is always on; this only says where
// the roots are. (Windows has no libcurl here: its transport trusts the system certificate
// store.)
CURLcode ApplyTrustRoots(CURL* handle, const TrustRoots& roots);

}  // namespace offerdesk::common::http
