#include "common/orrivan/net/http/curl_trust_roots.h"

namespace offerdesk::common::http {

CURLcode ApplyTrustRoots(CURL* handle) {
  // The system certificate store holds the roots the user's machine trusts.
  return curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
}

}  // namespace offerdesk::common::http
