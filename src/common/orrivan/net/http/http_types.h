#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/url.h"

namespace offerdesk::common::http {

// Whether an HTTP status counts as success: 200 to 299.
constexpr bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }

struct HttpResponse;

// Where the body of a success answer goes while it arrives, piece by piece, instead of into
// HttpResponse::body: an answer of many megabytes is then never held whole.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // The answer's head (status line and headers) has been received, and its body comes here:
  // called once, before the first piece (for an empty body too), by a transport that streams.
  // Nothing to do for a sink that wants the body alone.
  virtual void Begin(const HttpResponse& head) { static_cast<void>(head); }
  // The next piece of the body, in order. False when the sink takes no more (what it was given
  // did not read): the transport ends the exchange there and gives the answer back as it stands,
  // its body marked streamed; what went wrong is the sink's to tell.
  virtual bool Take(std::string_view piece) = 0;
  // Whether the sink has come to refuse what it was given since Take last returned (a sink that
  // reads on a thread of its own finds out later): the transport ends the exchange as if Take had
  // returned false. libcurl's looks while it waits for more; WinHTTP's before each read.
  virtual bool Refused() const { return false; }
};

// One HTTP request on its way to a transport: what a server will receive, plus the deadline of
// the whole exchange.
struct HttpRequest {
  std::string method = "GET";
  Url url;
  Header header;
  // The body bytes. Ignored when body_stream is set.
  std::string body;
  // A body read while sending, for contents that are not in memory.
  std::shared_ptr<std::istream> body_stream;
  // Length of the body in bytes; -1 when a stream's length is not known beforehand, in which
  // case it is sent in chunked transfer encoding.
  std::int64_t content_length = 0;
  // The exchange must be over by then; none means no limit.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The time limit the deadline was set from, as a message about it names it; zero: not known.
  std::chrono::milliseconds time_limit{0};
  // Where the body of a success answer (2xx) goes as it arrives; none: into HttpResponse::body.
  // The transport decides once the status is known (StreamsBody in transport_common.h) and says
  // so in HttpResponse::body_streamed. Every other answer (an error, a redirect) keeps its body,
  // and so does an exchange through a layer that needs the whole body (the trace) or a transport
  // that cannot stream: whoever reads the answer then feeds the sink from HttpResponse::body. At
  // most one answer of an exchange is a success, so the sink gets at most one body. Borrowed: it
  // must outlive the exchange.
  BodySink* success_body = nullptr;

  // True when the request carries a body (possibly empty but with a stated length of zero
  // for methods that expect one).
  bool HasBody() const { return body_stream != nullptr || content_length != 0 || !body.empty(); }
  // Replaces the body by in-memory bytes of known length.
  void SetBody(std::string bytes) {
    body = std::move(bytes);
    body_stream.reset();
    content_length = static_cast<std::int64_t>(body.size());
  }
};

// Creates a request after checking what a transport cannot send: a method that is not an HTTP
// token, a malformed URL, a scheme other than http and https, a URL without host.
errors::Expected<HttpRequest> NewHttpRequest(std::string_view method, std::string_view url);

// A failed exchange of `request`, kind kTransport, worded as the host words it:
// `Get "<url, password masked>": <reason>`, its controls made visible.
errors::Error TransportError(const HttpRequest& request, std::string_view reason);

// One HTTP response, kept as received so that it can be shown again as message text.
struct HttpResponse {
  int status_code = 0;
  // The status line as received, without its line end: "HTTP/1.1 200 OK".
  std::string status_line;
  // The protocol named in the status line: "HTTP/1.1".
  std::string proto;
  // Header lines in the order received, names as the server wrote them.
  std::vector<std::pair<std::string, std::string>> headers;
  // The body as received, unless it went to the request's success_body sink.
  std::string body;
  // The body went to the request's success_body sink as it arrived (body is empty), all of it or,
  // when the sink took no more, up to there.
  bool body_streamed = false;

  // First value of a header, found whatever the case of its name; "" when absent.
  std::string GetHeader(std::string_view name) const;
  // Every value of a header, in the order received.
  std::vector<std::string> HeaderValues(std::string_view name) const;
};

}  // namespace offerdesk::common::http
