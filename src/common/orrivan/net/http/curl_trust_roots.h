#pragma once

#include <span>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::http {

// The bundle file and the directory of trusted roots, each in place of the system's own (as
// OpenSSL reads them).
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

// The bundle file: SSL_CERT_FILE when set (used as given, even when missing: then the exchange
// fails on it, naming it), else the first existing file among `places`. The directory likewise:
// SSL_CERT_DIR, else the first existing directory that holds anything. An error naming every
// place looked at when there is neither.
errors::Expected<TrustRoots> FindTrustRoots(TrustRootPlaces places = SystemTrustRootPlaces());

// Points a libcurl handle at `roots`, for the server and for an HTTPS proxy alike; a place
// that is "" is none (never a default built into libcurl). Verification itself is always on;
// this only says where the roots are. (Windows has no libcurl here: its transport trusts the system
// certificate store.)
CURLcode ApplyTrustRoots(CURL* handle, const TrustRoots& roots);

}  // namespace offerdesk::common::http
