#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"

// What both platform transports share: the requests they refuse, the time an exchange may take,
// the headers they write themselves, when a request or an answer has a body and where an answer's
// body goes, how they read a response head, the room they set aside for a body and how far it
// may grow, and the words of the failures both can run into, so that a failure reads the same
// whichever transport met it.
namespace offerdesk::common::http {

// The largest response body accepted, error answers and the token server's included: a server
// that sends without end (or announces gigabytes) is given up, never read until memory runs
// out. The largest plausible catalogue, 100,000 offerings, is 82 MB. No compressed encoding is
// asked for; if one ever is, this limits the inflated size, not the bytes on the wire.
inline constexpr std::size_t kMaxBodySize = 256 * 1024 * 1024;

// The largest response head accepted: status line and header lines together (interim answers'
// and trailer lines count too), so that endless or enormous header lines end in a clear message.
inline constexpr std::size_t kMaxHeadSize = 256 * 1024;

// What keeps a transport from sending `request`, as the reason after `Get "<url>": `: a scheme
// other than http and https, no host, a header name that is not a token or a value a header line
// cannot hold (the value is not named: it may be a credential).
errors::Expected<> CheckRequest(const HttpRequest& request);

// How long one exchange may take.
struct ExchangeLimit {
  // When it must be over: the earlier of the transport's own time limit and the request's
  // deadline; none when neither sets one.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The limit a time-out message names: the whole one as it was set, not what was left of it for
  // this hop.
  std::chrono::milliseconds shown{0};
  // How long the connection may stay silent before it is given up; zero: no bound. A time limit
  // holds alone, however long the server stays silent within it, so there is none with one.
  std::chrono::milliseconds stall{0};
};

// The limit of an exchange starting at `start`, from the transport's own `timeout` (zero: none)
// and `stall_limit`; an error when the request's deadline is (within a millisecond) already past.
errors::Expected<ExchangeLimit> LimitExchange(const HttpRequest& request, std::chrono::milliseconds timeout,
                                              std::chrono::milliseconds stall_limit,
                                              std::chrono::steady_clock::time_point start);

// Headers the transport writes itself from the request's other fields.
bool IsTransportOwnedHeader(std::string_view name);

// True when `request` sends a body: it has one, or its method (POST, PUT, PATCH) expects one,
// which then goes with a length of zero.
bool SendsBody(const HttpRequest& request);

// True when an answer with `status` to a `method` request has a body: not to HEAD, and not with
// 204 or 304.
bool AnswerHasBody(std::string_view method, int status);

// True when the body of an answer with `status` to `request` goes to the request's success_body
// sink as it arrives rather than into HttpResponse::body: a success answer that has a body, to a
// request with a sink. Its bytes count against the same body limit.
bool StreamsBody(const HttpRequest& request, int status);

// HTTP's optional white space (space and tab) around a header line and its parts, and the line
// end left on each line. Not general white-space trimming: other control bytes in a header stay
// as the server sent them.
std::string_view TrimHeaderSpace(std::string_view s);

// A status line ("HTTP/1.1 200 OK"): `response` starts anew with it, its status code read from
// the three bytes after the first space.
void ReadStatusLine(std::string_view line, HttpResponse& response);

// One header line of `response`'s head: "name: value" adds a header, a folded line (one that
// starts with a space or a tab) continues the last one's value, anything else is left out.
// Returns the header the line added, if it added one.
const std::pair<std::string, std::string>* ReadHeaderLine(std::string_view line, HttpResponse& response);

// A whole head as one text, lines ended by CRLF or LF: its first line the status line, the
// others header lines. (The status code is the status line's.)
void ReadResponseHead(std::string_view head, HttpResponse& response);

// Reads a head line by line as it arrives, interim answers and trailers included: a status line
// starts the answer anew, so that an interim (1xx) answer gives way to the final one, and the
// lines after the final answer's head (its trailers) are not the answer's.
class HeadReader {
 public:
  // Takes one line of the answer, its line end included or not, into `response`. Returns the
  // header it added to a final answer's head (status 200 or more), if it added one.
  const std::pair<std::string, std::string>* Take(std::string_view line, HttpResponse& response);
  // True once the final answer's head has arrived whole.
  bool Done() const { return done_; }

 private:
  bool in_head_ = false;  // between a status line and the empty line that ends its head
  bool done_ = false;
};

// The length a Content-Length value announces, when it is a number of at most 18 digits (more
// may not fit in 63 bits; the body is then read to its end).
std::optional<std::uint64_t> AnnouncedLength(std::string_view content_length);

// True when `content_length` announces more than `limit` bytes: a number of any length whose
// value passes it. Anything else announces nothing a transport can hold the server to.
bool AnnouncesMoreThan(std::string_view content_length, std::size_t limit);

// Sets aside room in `body` for what `content_length` announces, up to kMaxBodySize, so that a
// body of megabytes is received into one buffer, not copied from one doubling to the next.
// Running out of memory here only loses the saving. The caller has refused a length over its
// body limit before.
void ReserveBody(std::string& body, std::string_view content_length);

// Makes room in `body` for `more` bytes, when the body then stays within `limit`; false, and
// `body` as it was, when it would not. The buffer doubles as it grows, but never past `limit`, so
// that the largest body accepted never holds a buffer larger than it, and the copy made on the
// last growth is of at most half of it. Throws std::bad_alloc.
bool MakeRoomForBody(std::string& body, std::size_t more, std::size_t limit);

// "256 MiB", "64 KiB", "1000 bytes".
std::string Bytes(std::size_t size);

// "2 s", "0.5 s", "120 s".
std::string Seconds(std::chrono::milliseconds duration);

// The reasons shown after `Get "<url>": `.
std::string HostNotResolved(std::string_view host);
// `answer_started`: some of the answer had arrived. `limit` as the user set it.
std::string TimedOut(bool answer_started, std::chrono::milliseconds limit);
std::string ConnectTimedOut(std::chrono::milliseconds connect_timeout, std::string_view detail);
std::string Stalled(std::chrono::milliseconds stall_limit);
std::string CertificateNotTrusted(std::string_view detail);
std::string HandshakeFailed(std::string_view detail);
// `detail` may be empty.
std::string ClosedBeforeTheWholeAnswer(std::string_view detail);
std::string ClosedWithoutAnswer();
std::string BrokeWhileSending(std::string_view detail);
// The body passed `limit`, or its Content-Length announced more.
std::string BodyTooLarge(std::size_t limit);
// Status line and header lines passed `limit`, or one header line was longer than the HTTP
// library takes.
std::string HeadTooLarge(std::size_t limit);
// Memory ran out while the answer was being received.
std::string OutOfMemoryForAnswer();

}  // namespace offerdesk::common::http
