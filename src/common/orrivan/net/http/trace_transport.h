#pragma once

#include <chrono>
#include <memory>

#include "common/orrivan/net/http/transport.h"

namespace offerdesk::common::http {

// Writes every request and every response to the process-wide trace logger as HTTP message
// text, secrets masked, and passes the exchange on unchanged. Whether the text reaches the
// terminal, a file or nowhere is the logger's business.
//
//   <empty line>
//   REQUEST: [2026-12-16T09:30:00+01:00]
//   GET /path?query HTTP/1.1
//   Host: ...            (then the headers sorted by name, CR LF line ends, the body)
//   <empty line>
//   RESPONSE: [2026-12-16T09:30:00+01:00] Elapsed: 12ms
//   HTTP/1.1 200 OK      (then the headers, an empty line and the body)
//
// Secrets are masked and controls made visible (line feeds and tabs kept) in both records. A
// success body streams to the request's sink (HttpRequest::success_body) as it does untraced, and
// the response record keeps it as it passes; the record is written once the exchange is over.
// Multipart request bodies are neither read nor shown. A transport failure leaves only the
// request record.
class TraceLoggingTransport : public Transport {
 public:
  explicit TraceLoggingTransport(std::unique_ptr<Transport> rt) : rt_(std::move(rt)) {}

  errors::Expected<HttpResponse> RoundTrip(HttpRequest& request) override;

 private:
  std::unique_ptr<Transport> rt_;
};

// The request as a server receives it: request line, Host, headers sorted by name, an empty
// line, then the body when `with_body`. A streamed body is read into memory (and the request
// keeps that copy, so it still sends it); a failed read is the error.
errors::Expected<std::string> DumpRequest(HttpRequest& request, bool with_body);

// The response as received: status line, headers sorted by name, an empty line, the body. The
// trace shows it masked, its controls made visible.
std::string DumpResponse(const HttpResponse& response);

// RFC 3339 to the second, local time with its offset ("Z" for UTC).
std::string FormatTimestamp(std::chrono::system_clock::time_point time);

}  // namespace offerdesk::common::http
