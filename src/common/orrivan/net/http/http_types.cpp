#include "common/orrivan/net/http/http_types.h"

#include "common/helpers/ascii.h"
#include "common/helpers/visible_text.h"

namespace offerdesk::common::http {

errors::Expected<HttpRequest> NewHttpRequest(std::string_view method, std::string_view url) {
  if (!ValidHeaderName(method)) {
    return errors::Fail("invalid method \"" + std::string(method) + "\"");
  }
  auto parsed = Url::Parse(url);
  if (!parsed) return errors::Fail(parsed.error());
  if (parsed->scheme != "http" && parsed->scheme != "https") {
    return errors::Fail("unsupported protocol scheme \"" + parsed->scheme + "\" in URL " +
                        parsed->Redacted());
  }
  HttpRequest request;
  request.method = std::string(method);
  request.url = std::move(*parsed);
  return request;
}

std::string HttpResponse::GetHeader(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  for (const auto& [n, v] : headers) {
    if (CanonicalHeaderKey(n) == key) return v;
  }
  return "";
}

std::vector<std::string> HttpResponse::HeaderValues(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  std::vector<std::string> values;
  for (const auto& [n, v] : headers) {
    if (CanonicalHeaderKey(n) == key) values.push_back(v);
  }
  return values;
}

errors::Error TransportError(const HttpRequest& request, std::string_view reason) {
  // The method as a word: "Get", "Post".
  const std::string op = request.method.empty()
                             ? ""
                             : request.method.substr(0, 1) + helpers::ToLowerASCII(request.method.substr(1));
  // The server may speak in it: the URL of a later hop is a Location header's, and a reason may
  // quote one or a certificate's name in libcurl's words.
  return errors::Error(errors::Kind::kTransport, helpers::VisibleText(op + " \"" + request.url.Redacted() +
                                                                      "\": " + std::string(reason)));
}

}  // namespace offerdesk::common::http
