#include "common/orrivan/net/http/curl_trust_roots.h"

#include <cstdlib>
#include <string>

namespace offerdesk::common::http {

CURLcode ApplyTrustRoots(CURL* handle) {
  if (const char* file = std::getenv(std::string(kCertFileEnvironmentVariable).c_str());
      file != nullptr && *file != '\0') {
    if (CURLcode rc = curl_easy_setopt(handle, CURLOPT_CAINFO, file); rc != CURLE_OK) return rc;
  }
  // A colon-separated list is accepted, as OpenSSL reads it.
  if (const char* dir = std::getenv(std::string(kCertDirEnvironmentVariable).c_str());
      dir != nullptr && *dir != '\0') {
    if (CURLcode rc = curl_easy_setopt(handle, CURLOPT_CAPATH, dir); rc != CURLE_OK) return rc;
  }
  return CURLE_OK;
}

}  // namespace offerdesk::common::http
