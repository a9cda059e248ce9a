#include "common/orrivan/net/http/curl_trust_roots.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "common/helpers/environment.h"

namespace offerdesk::common::http {
namespace {

constexpr std::array<std::string_view, 6> kSystemFiles = {
    "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Alpine
    "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL
    "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // Fedora, RHEL
    "/etc/ssl/ca-bundle.pem",                             // openSUSE
    "/etc/ssl/cert.pem",                                  // Alpine, Arch
    "/etc/pki/tls/cacert.pem",
};
constexpr std::array<std::string_view, 3> kSystemDirs = {
    "/etc/ssl/certs",                // Debian, Ubuntu, Alpine, Arch
    "/etc/pki/tls/certs",            // Fedora, RHEL
    "/var/lib/ca-certificates/pem",  // openSUSE
};

template <class Is>
std::string FirstExisting(std::span<const std::string_view> places, Is is) {
  for (std::string_view place : places) {
    std::error_code ignored;
    if (is(std::filesystem::path(place), ignored)) return std::string(place);
  }
  return "";
}

std::string Joined(std::span<const std::string_view> places) {
  std::string text;
  for (std::string_view place : places) {
    if (!text.empty()) text += ", ";
    text += place;
  }
  return text;
}

}  // namespace

TrustRootPlaces SystemTrustRootPlaces() { return {kSystemFiles, kSystemDirs}; }

errors::Expected<TrustRoots> FindTrustRoots(TrustRootPlaces places) {
  TrustRoots roots{helpers::Getenv(kCertFileEnvironmentVariable),
                   helpers::Getenv(kCertDirEnvironmentVariable)};
  // A bundle must be a file (a link to one counts); a directory must hold something, since a
  // system with OpenSSL but no certificates installed still has an empty /etc/ssl/certs.
  if (roots.file.empty()) {
    roots.file = FirstExisting(places.files, [](const std::filesystem::path& p, std::error_code& ec) {
      return std::filesystem::is_regular_file(p, ec);
    });
  }
  if (roots.dir.empty()) {
    roots.dir = FirstExisting(places.dirs, [](const std::filesystem::path& p, std::error_code& ec) {
      return std::filesystem::is_directory(p, ec) && !std::filesystem::is_empty(p, ec) && !ec;
    });
  }
  if (!roots.file.empty() || !roots.dir.empty()) return roots;
  return errors::Fail(errors::Kind::kTransport,
                      "no trusted root certificates found (looked for the files " + Joined(places.files) +
                          " and the directories " + Joined(places.dirs) + "); name a bundle file with " +
                          std::string(kCertFileEnvironmentVariable) + " or a directory with " +
                          std::string(kCertDirEnvironmentVariable));
}

CURLcode ApplyTrustRoots(CURL* handle, const TrustRoots& roots) {
  // libcurl takes a null pointer for "none"; the empty text would be a place named "".
  const char* file = roots.file.empty() ? nullptr : roots.file.c_str();
  // A colon-separated list of directories is accepted, as OpenSSL reads it.
  const char* dir = roots.dir.empty() ? nullptr : roots.dir.c_str();
  for (const auto& [option, value] :
       {std::pair{CURLOPT_CAINFO, file}, std::pair{CURLOPT_CAPATH, dir},
        std::pair{CURLOPT_PROXY_CAINFO, file}, std::pair{CURLOPT_PROXY_CAPATH, dir}}) {
    if (CURLcode rc = curl_easy_setopt(handle, option, value); rc != CURLE_OK) return rc;
  }
  return CURLE_OK;
}

}  // namespace offerdesk::common::http
