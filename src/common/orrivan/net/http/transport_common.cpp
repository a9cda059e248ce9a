/*
 * Holds the rules both platform transports share, in the order an exchange meets them.
 * CheckRequest and LimitExchange vet a request and bound its time before anything is sent. A head
 * is parsed either whole by ReadResponseHead or line by line through a HeadReader, and both rest
 * on ReadStatusLine and ReadHeaderLine. The body is sized against one limit by AnnouncesMoreThan,
 * ReserveBody and MakeRoomForBody. A HeadReader keeps state between lines, so each answer needs
 * its own, and the message builders share Bytes, Seconds and InParentheses so that every failure
 * is worded alike.
 */
#include "common/orrivan/net/http/transport_common.h"

#include <algorithm>
#include <new>

#include <fmt/format.h>

#include "common/helpers/ascii.h"

namespace offerdesk::common::http {

namespace {

// " (detail)", or nothing when there is none.
std::string InParentheses(std::string_view detail) {
  return detail.empty() ? std::string() : " (" + std::string(detail) + ")";
}

}  // namespace

// Checks stop at the first failure, scheme before host before headers, so a request with several
// faults reports only the earliest one.
errors::Expected<> CheckRequest(const HttpRequest& request) {
  if (request.url.scheme != "http" && request.url.scheme != "https") {
    return errors::Fail("unsupported protocol scheme \"" + request.url.scheme + "\"");
  }
  if (request.url.host.empty()) return errors::Fail("no Host in request URL");
  for (const auto& [name, values] : request.header) {
    if (!ValidHeaderName(name)) return errors::Fail("invalid header field name \"" + name + "\"");
    for (const auto& value : values) {
      if (!ValidHeaderValue(value)) return errors::Fail("invalid header field value for \"" + name + "\"");
    }
  }
  return {};
}

errors::Expected<ExchangeLimit> LimitExchange(const HttpRequest& request, std::chrono::milliseconds timeout,
                                              std::chrono::milliseconds stall_limit,
                                              std::chrono::steady_clock::time_point start) {
  ExchangeLimit limit;
  limit.shown = timeout;
  // Only a positive timeout sets a deadline of its own; zero or a negative value leaves the
  // request's deadline, if it has one, as the only bound.
  if (timeout.count() > 0) limit.deadline = start + timeout;
  if (request.deadline) {
    // The cast truncates toward zero: a deadline 0.8 ms after start gives 0 ms left and is refused
    // below.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*request.deadline - start);
    // Less than a millisecond left would read as no limit at all to a transport counting in them.
    if (left.count() <= 0) return errors::Fail("time limit exceeded before the request was sent");
    // Example: with a 30 s timeout and a request deadline 10 s after start, the request's deadline
    // wins, and the message names request.time_limit when it is set, otherwise the 10 s that were
    // left; a later request deadline leaves both as the timeout's.
    if (!limit.deadline || *request.deadline < *limit.deadline) {
      limit.deadline = request.deadline;
      limit.shown = request.time_limit.count() > 0 ? request.time_limit : left;
    }
  }
  limit.stall = limit.deadline ? std::chrono::milliseconds(0) : stall_limit;
  return limit;
}

bool IsTransportOwnedHeader(std::string_view name) {
  return helpers::EqualFold(name, "Host") || helpers::EqualFold(name, "Content-Length") ||
         helpers::EqualFold(name, "Transfer-Encoding") || helpers::EqualFold(name, "Trailer");
}

// A POST without a body still sends one, of length zero; a GET sends one only when it has one.
bool SendsBody(const HttpRequest& request) {
  return request.HasBody() || request.method == "POST" || request.method == "PUT" ||
         request.method == "PATCH";
}

bool AnswerHasBody(std::string_view method, int status) {
  return method != "HEAD" && status != 204 && status != 304;
}

bool StreamsBody(const HttpRequest& request, int status) {
  return request.success_body != nullptr && IsSuccessStatus(status) && AnswerHasBody(request.method, status);
}

std::string_view TrimHeaderSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Only the end loses CR and LF: a tab, then "X-Id: 7", then CR LF becomes "X-Id: 7", while a CR
  // at the front would stay.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

void ReadStatusLine(std::string_view line, HttpResponse& response) {
  const std::string_view status = TrimHeaderSpace(line);
  // Resetting drops everything an earlier interim answer put into `response`, its headers
  // included.
  response = HttpResponse{};
  response.status_line = std::string(status);
  const std::size_t space = status.find(' ');
  response.proto = std::string(status.substr(0, space));
  if (space != std::string_view::npos) {
    // A byte that is not a digit counts as 0.
    for (char c : status.substr(space + 1, 3)) {
      // At most three bytes are read: "HTTP/1.1 404 Not Found" gives 404 and "HTTP/1.1 2x4" gives
      // 204, while a line with no space keeps the code at 0 and the whole line as proto.
      response.status_code = response.status_code * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
  }
}

const std::pair<std::string, std::string>* ReadHeaderLine(std::string_view line, HttpResponse& response) {
  const std::string_view content = TrimHeaderSpace(line);
  if (content.empty()) return nullptr;
  // The fold test looks at the untrimmed line, and a line that starts blank with no header before
  // it falls through and is read as an ordinary line.
  if ((line.front() == ' ' || line.front() == '\t') && !response.headers.empty()) {
    // A folded line continues the previous header's value.
    std::string& value = response.headers.back().second;
    value += ' ';
    value.append(content);
    return nullptr;
  }
  const std::size_t colon = content.find(':');
  // A line without a colon adds nothing; "Name : value" is stored as the name "Name" and the value
  // "value".
  if (colon == std::string_view::npos) return nullptr;
  return &response.headers.emplace_back(std::string(TrimHeaderSpace(content.substr(0, colon))),
                                        std::string(TrimHeaderSpace(content.substr(colon + 1))));
}

// Lines are split on LF alone: a CR left on a line is removed by TrimHeaderSpace, and blank lines
// are ignored by ReadHeaderLine. An empty head leaves `response` as it was, not reset.
void ReadResponseHead(std::string_view head, HttpResponse& response) {
  bool first = true;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    const std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    if (first) {
      ReadStatusLine(line, response);
      first = false;
    } else {
      ReadHeaderLine(line, response);
    }
  }
}

// Example: "HTTP/1.1 100 Continue", a blank line, "HTTP/1.1 200 OK", "Content-Type: text/plain",
// then a blank line. The first blank line does not finish (100 is interim), the second status line
// resets the response, the header is returned, and the last blank line sets done. Header lines
// before any status line are dropped.
const std::pair<std::string, std::string>* HeadReader::Take(std::string_view line, HttpResponse& response) {
  // Trailers are not the answer's: a trailer line that reads like a status line replaces nothing.
  if (done_) return nullptr;
  if (line.starts_with("HTTP/")) {
    ReadStatusLine(line, response);
    in_head_ = true;
    return nullptr;
  }
  if (TrimHeaderSpace(line).empty()) {
    if (response.status_code >= 200) done_ = true;
    in_head_ = false;
    return nullptr;
  }
  if (!in_head_) return nullptr;
  const auto* added = ReadHeaderLine(line, response);
  // An interim head's headers are stored but not returned, since the final status line will
  // discard them.
  return response.status_code >= 200 ? added : nullptr;
}

std::optional<std::uint64_t> AnnouncedLength(std::string_view content_length) {
  // Leading zeros pass ("007" is 7); a sign, a space or an empty value gives no length.
  if (content_length.empty() || content_length.size() > 18) return std::nullopt;
  std::uint64_t size = 0;
  for (char c : content_length) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return size;
}

bool AnnouncesMoreThan(std::string_view content_length, std::size_t limit) {
  if (content_length.empty()) return false;
  std::uint64_t size = 0;
  bool more = false;
  for (char c : content_length) {
    // A non-digit anywhere, even after the limit is passed, makes the whole value announce
    // nothing: with a limit of 100, "999x" gives false.
    if (c < '0' || c > '9') return false;
    // Once past the limit it stays past it, however many digits follow.
    if (!more) {
      // Accumulation stops once past the limit, so the digits after that point cannot overflow
      // `size`.
      size = size * 10 + static_cast<std::uint64_t>(c - '0');
      more = size > limit;
    }
  }
  return more;
}

void ReserveBody(std::string& body, std::string_view content_length) {
  // An absent or unreadable length reserves nothing, and an announced value above kMaxBodySize is
  // capped there.
  const std::optional<std::uint64_t> size = AnnouncedLength(content_length);
  if (!size) return;
  try {
    body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kMaxBodySize)));
  } catch (const std::bad_alloc&) {
    // The body still grows as it arrives.
  }
}

bool MakeRoomForBody(std::string& body, std::size_t more, std::size_t limit) {
  // The size test comes first so that `limit - body.size()` cannot wrap around below zero.
  if (body.size() > limit || more > limit - body.size()) return false;
  const std::size_t needed = body.size() + more;
  if (needed <= body.capacity()) return true;
  // Doubling, except that a buffer past a quarter of the limit goes to the limit at once: the
  // last copy is then of at most half the limit, never of nearly all of it.
  const std::size_t doubled = body.capacity() > limit / 4 ? limit : body.capacity() * 2;
  // A new string takes the room asked for exactly; reserve() on a full one would double it
  // anyway, past the limit.
  std::string grown;
  // Example with a limit of 256 MiB: a 64 MiB buffer (exactly a quarter) doubles to 128 MiB, and a
  // 128 MiB one goes straight to 256 MiB, copying 128 MiB; a buffer with no capacity gets just
  // `needed`.
  grown.reserve(std::max(needed, doubled));
  grown.append(body);
  // The copy is made before the swap, so if reserve throws, `body` is left as it was.
  body.swap(grown);
  return true;
}

std::string Bytes(std::size_t size) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  // Only exact multiples take a larger unit: 1536 gives "1536 bytes", while 2048 gives "2 KiB".
  if (size >= kMiB && size % kMiB == 0) return std::to_string(size / kMiB) + " MiB";
  if (size >= kKiB && size % kKiB == 0) return std::to_string(size / kKiB) + " KiB";
  return std::to_string(size) + " bytes";
}

std::string Seconds(std::chrono::milliseconds duration) {
  // Example: 1234 ms reads "1.234 s".
  return fmt::format("{:g} s", static_cast<double>(duration.count()) / 1000.0);
}

std::string HostNotResolved(std::string_view host) {
  return "the host name \"" + std::string(host) + "\" could not be resolved";
}

std::string TimedOut(bool answer_started, std::chrono::milliseconds limit) {
  // Example: TimedOut(false, 30 s) reads "timed out: no answer came within the time limit of 30
  // s".
  return "timed out: " + std::string(answer_started ? "the answer was not complete" : "no answer came") +
         " within the time limit of " + Seconds(limit);
}

std::string ConnectTimedOut(std::chrono::milliseconds connect_timeout, std::string_view detail) {
  return "timed out: could not connect within " + Seconds(connect_timeout) + InParentheses(detail);
}

std::string Stalled(std::chrono::milliseconds stall_limit) {
  return "no data for " + Seconds(stall_limit) + ": the connection seems dead and was given up";
}

std::string CertificateNotTrusted(std::string_view detail) {
  return "the server's TLS certificate is not trusted" + InParentheses(detail);
}

std::string HandshakeFailed(std::string_view detail) {
  return "the TLS handshake with the server failed" + InParentheses(detail);
}

std::string ClosedBeforeTheWholeAnswer(std::string_view detail) {
  // An empty detail adds no parentheses, so the message ends at "arrived".
  return "the connection closed before the whole answer arrived" + InParentheses(detail);
}

std::string ClosedWithoutAnswer() { return "the server closed the connection without answering"; }

std::string BrokeWhileSending(std::string_view detail) {
  return "the connection broke while the request was being sent" + InParentheses(detail);
}

std::string BodyTooLarge(std::size_t limit) {
  // With kMaxBodySize the amount reads "256 MiB"; HeadTooLarge with kMaxHeadSize reads "256 KiB".
  return "the answer is larger than " + Bytes(limit) + ", the most offerdesk accepts; given up";
}

std::string HeadTooLarge(std::size_t limit) {
  return "the answer's headers are larger than " + Bytes(limit) +
         " in all (too many or too long header lines); given up";
}

std::string OutOfMemoryForAnswer() { return "out of memory while receiving the answer"; }

}  // namespace offerdesk::common::http
