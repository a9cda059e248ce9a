#include "common/orrivan/net/http/curl_trust_roots.h"

#include <string>

#include "common/helpers/environment.h"

namespace offerdesk::common::http {

CURLcode ApplyTrustRoots(CURL* handle) {
  if (const std::string file = helpers::Getenv(kCertFileEnvironmentVariable); !file.empty()) {
    if (CURLcode rc = curl_easy_setopt(handle, CURLOPT_CAINFO, file.c_str()); rc != CURLE_OK) return rc;
  }
  // A colon-separated list is accepted, as OpenSSL reads it.
  if (const std::string dir = helpers::Getenv(kCertDirEnvironmentVariable); !dir.empty()) {
    if (CURLcode rc = curl_easy_setopt(handle, CURLOPT_CAPATH, dir.c_str()); rc != CURLE_OK) return rc;
  }
  return CURLE_OK;
}

}  // namespace offerdesk::common::http
