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

bool IsTransportOwnedHeader(std::string_view name) {
  return helpers::EqualFold(name, "Host") || helpers::EqualFold(name, "Content-Length") ||
         helpers::EqualFold(name, "Transfer-Encoding") || helpers::EqualFold(name, "Trailer");
}

std::string_view TrimHeaderSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

std::optional<std::uint64_t> AnnouncedLength(std::string_view content_length) {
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
    if (c < '0' || c > '9') return false;
    // Once past the limit it stays past it, however many digits follow.
    if (!more) {
      size = size * 10 + static_cast<std::uint64_t>(c - '0');
      more = size > limit;
    }
  }
  return more;
}

void ReserveBody(std::string& body, std::string_view content_length) {
  const std::optional<std::uint64_t> size = AnnouncedLength(content_length);
  if (!size) return;
  try {
    body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kMaxBodySize)));
  } catch (const std::bad_alloc&) {
    // The body still grows as it arrives.
  }
}

bool MakeRoomForBody(std::string& body, std::size_t more, std::size_t limit) {
  if (body.size() > limit || more > limit - body.size()) return false;
  const std::size_t needed = body.size() + more;
  if (needed <= body.capacity()) return true;
  // Doubling, except that a buffer past a quarter of the limit goes to the limit at once: the
  // last copy is then of at most half the limit, never of nearly all of it.
  const std::size_t doubled = body.capacity() > limit / 4 ? limit : body.capacity() * 2;
  // A new string takes the room asked for exactly; reserve() on a full one would double it
  // anyway, past the limit.
  std::string grown;
  grown.reserve(std::max(needed, doubled));
  grown.append(body);
  body.swap(grown);
  return true;
}

std::string Bytes(std::size_t size) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = 1024 * kKiB;
  if (size >= kMiB && size % kMiB == 0) return std::to_string(size / kMiB) + " MiB";
  if (size >= kKiB && size % kKiB == 0) return std::to_string(size / kKiB) + " KiB";
  return std::to_string(size) + " bytes";
}

std::string Seconds(std::chrono::milliseconds duration) {
  return fmt::format("{:g} s", static_cast<double>(duration.count()) / 1000.0);
}

std::string HostNotResolved(std::string_view host) {
  return "the host name \"" + std::string(host) + "\" could not be resolved";
}

std::string TimedOut(bool answer_started, std::chrono::milliseconds limit) {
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
  return "the connection closed before the whole answer arrived" + InParentheses(detail);
}

std::string ClosedWithoutAnswer() { return "the server closed the connection without answering"; }

std::string BrokeWhileSending(std::string_view detail) {
  return "the connection broke while the request was being sent" + InParentheses(detail);
}

std::string BodyTooLarge(std::size_t limit) {
  return "the answer is larger than " + Bytes(limit) + ", the most offerdesk accepts; given up";
}

std::string HeadTooLarge(std::size_t limit) {
  return "the answer's headers are larger than " + Bytes(limit) +
         " in all (too many or too long header lines); given up";
}

std::string OutOfMemoryForAnswer() { return "out of memory while receiving the answer"; }

}  // namespace offerdesk::common::http
