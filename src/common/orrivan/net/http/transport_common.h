#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What both platform transports share: the headers they write themselves, how they read a
// response head, the room they set aside for a body, and the words of the failures both can
// run into, so that a failure reads the same whichever transport met it.
namespace offerdesk::common::http {

// The most room a response's Content-Length sets aside for its body before it arrives; a larger
// body grows as it comes (a server may announce more than it sends).
inline constexpr std::size_t kMaxBodyReservation = 256 * 1024 * 1024;

// Headers the transport writes itself from the request's other fields.
bool IsTransportOwnedHeader(std::string_view name);

// HTTP's optional white space (space and tab) around a header line and its parts, and the line
// end left on each line. Not general white-space trimming: other control bytes in a header stay
// as the server sent them.
std::string_view TrimHeaderSpace(std::string_view s);

// The length a Content-Length value announces, when it is a number of at most 18 digits (more
// may not fit in 63 bits; the body is then read to its end).
std::optional<std::uint64_t> AnnouncedLength(std::string_view content_length);

// Sets aside room in `body` for what `content_length` announces, up to kMaxBodyReservation, so
// that a body of megabytes is received into one buffer, not copied from one doubling to the
// next. Running out of memory here only loses the saving.
void ReserveBody(std::string& body, std::string_view content_length);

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

}  // namespace offerdesk::common::http
