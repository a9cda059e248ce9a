#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What both platform transports share: the headers they write themselves, how they read a
// response head, the room they set aside for a body and how far it may grow, and the words of
// the failures both can run into, so that a failure reads the same whichever transport met it.
namespace offerdesk::common::http {

// The largest response body accepted, error answers and the token server's included: a server
// that sends without end (or announces gigabytes) is given up, never read until memory runs
// out. The largest plausible catalogue, 100,000 offerings, is 82 MB. No compressed encoding is
// asked for; if one ever is, this limits the inflated size, not the bytes on the wire.
inline constexpr std::size_t kMaxBodySize = 256 * 1024 * 1024;

// The largest response head accepted: status line and header lines together (interim answers'
// and trailer lines count too), so that endless or enormous header lines end in a clear message.
inline constexpr std::size_t kMaxHeadSize = 256 * 1024;

// Headers the transport writes itself from the request's other fields.
bool IsTransportOwnedHeader(std::string_view name);

// HTTP's optional white space (space and tab) around a header line and its parts, and the line
// end left on each line. Not general white-space trimming: other control bytes in a header stay
// as the server sent them.
std::string_view TrimHeaderSpace(std::string_view s);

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
