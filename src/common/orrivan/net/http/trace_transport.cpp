#include "common/orrivan/net/http/trace_transport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/helpers/visible_text.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/local_time.h"
#include "common/orrivan/net/http/transport_common.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/logger.h"
#include "common/orrivan/trace/sanitize.h"

namespace offerdesk::common::http {
namespace {

constexpr char kCRLF[] = "\r\n";

// Appends the head of a response as received: status line, headers sorted by name, an empty line;
// room is set aside for `body_size` more bytes and the line feed after a trace record.
void AppendHead(std::string& out, const HttpResponse& response, std::size_t body_size) {
  std::vector<std::pair<std::string, std::string>> headers;
  headers.reserve(response.headers.size());
  std::size_t size = response.status_line.size() + 4 + body_size + 1;
  for (const auto& [name, value] : response.headers) {
    headers.emplace_back(CanonicalHeaderKey(name), value);
    size += name.size() + value.size() + 4;
  }
  std::stable_sort(headers.begin(), headers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  try {
    out.reserve(out.size() + size);
  } catch (const std::bad_alloc&) {
    // The room is a saving: the record grows as the body comes.
  }
  out.append(response.status_line).append(kCRLF);
  for (const auto& [name, value] : headers) out.append(name).append(": ").append(value).append(kCRLF);
  out.append(kCRLF);
}

// A dumped exchange as the trace shows it: secrets masked, then the controls of what the server
// (or a document from someone else) wrote made visible, line feeds and tabs kept. The trace goes
// to a terminal on standard error, and a trace file is read with cat, tail -f or less just the
// same, so a file gets the same treatment; no byte is lost to it (each shows as "\xHH"). Masking
// comes first so that a visible form never splits a secret from its rule. The first `kept` bytes
// are left as they are.
std::string Shown(std::string dump, std::size_t kept = 0) {
  return helpers::VisibleLines(trace::Sanitize(std::move(dump)), kept);
}

// The room at the front of a response record for its heading, which is known only once the
// exchange is over (it says how long it took): blanks, then a line end, so that the head begins a
// line as it does after the heading. Blanks hold nothing a masking rule looks for, so the record
// masks as it would without them.
constexpr std::size_t kHeadingRoom = 256;

// The record of a response, made as the answer comes: room for the heading, the head, the body.
// A success body on its way to the caller's sink passes through here and is kept as it passes,
// so that it streams traced as untraced; any other body is added once the answer is in. The
// record is then masked and made visible where it lies, and the heading written into its room:
// a body of megabytes is held once and not copied.
class ResponseRecord final : public BodySink {
 public:
  explicit ResponseRecord(BodySink* sink) : sink_(sink) {}

  void Begin(const HttpResponse& head) override {
    text_ = Room();
    const std::uint64_t announced = AnnouncedLength(head.GetHeader("Content-Length")).value_or(0);
    AppendHead(text_, head, static_cast<std::size_t>(std::min<std::uint64_t>(announced, kMaxBodySize)));
    begun_ = true;
    sink_->Begin(head);
  }

  // Once the caller's sink takes no more (the body did not read), the rest is still received for
  // the record, within the body limit: a trace shows the answer as the server sent it, and what
  // went wrong stays the sink's to tell.
  bool Take(std::string_view piece) override {
    text_.append(piece);
    if (sink_taking_) sink_taking_ = sink_->Take(piece);
    return true;
  }

  // The whole record of `response`, headed by `heading`, with the line feed after it: the text
  // from `from` on, handed over for the logger to keep while it writes.
  struct Finished {
    std::string text;
    std::size_t from;
  };
  Finished Finish(const HttpResponse& response, std::string_view heading) && {
    // A body that did not pass here (an error answer's, or one the transport kept) is added now.
    if (!begun_) {
      text_ = Room();
      AppendHead(text_, response, response.body.size());
      text_.append(response.body);
    }
    text_ = Shown(std::move(text_), kHeadingRoom);
    std::size_t at = 0;
    if (heading.size() <= kHeadingRoom) {
      at = kHeadingRoom - heading.size();
      text_.replace(at, heading.size(), heading);
    } else {
      text_.replace(0, kHeadingRoom, heading);
    }
    text_.push_back('\n');
    return {std::move(text_), at};
  }

 private:
  static std::string Room() {
    std::string room(kHeadingRoom, ' ');
    room.back() = '\n';
    return room;
  }

  BodySink* const sink_;
  std::string text_;
  bool begun_ = false;
  bool sink_taking_ = true;
};

}  // namespace

std::string FormatTimestamp(std::chrono::system_clock::time_point time) {
  const LocalTime local = ToLocalTime(std::chrono::system_clock::to_time_t(time));
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local.fields);
  std::string text = buf;
  long offset = local.offset_seconds;
  if (offset == 0) return text + "Z";
  const char sign = offset < 0 ? '-' : '+';
  offset = offset < 0 ? -offset : offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, offset / 3600, (offset % 3600) / 60);
  return text + buf;
}

errors::Expected<std::string> DumpRequest(HttpRequest& request, bool with_body) {
  std::string text = request.method + " " + request.url.RequestUri() + " HTTP/1.1" + kCRLF;
  text += "Host: " + request.url.host + kCRLF;
  for (const auto& [name, values] : request.header) {
    if (name == "Host") continue;
    for (const auto& value : values) text += name + ": " + value + kCRLF;
  }
  text += kCRLF;
  if (!with_body) return text;
  if (request.body_stream) {
    std::ostringstream copy;
    copy << request.body_stream->rdbuf();
    if (request.body_stream->bad()) return errors::Fail("read body: stream failed");
    request.SetBody(copy.str());
  }
  return text + request.body;
}

std::string DumpResponse(const HttpResponse& response) {
  std::string text;
  AppendHead(text, response, response.body.size());
  text.append(response.body);
  return text;
}

errors::Expected<HttpResponse> TraceLoggingTransport::RoundTrip(HttpRequest& request) {
  auto& logger = trace::Logger();
  // Nothing would be written: spare the copies and the masking of large bodies.
  if (!logger.Enabled()) return rt_->RoundTrip(request);
  const auto start_wall = std::chrono::system_clock::now();
  const auto start = std::chrono::steady_clock::now();

  const bool hide_body = request.header.Get("Content-Type").find("multipart/form-data") != std::string::npos;
  if (auto dump = DumpRequest(request, !hide_body); !dump) {
    logger.Printf("An error occurred while dumping request:\n{}\n", dump.error().Message());
  } else {
    logger.Printf("\n{} [{}]\n{}\n", terminal::HeaderColor("REQUEST:"), FormatTimestamp(start_wall),
                  Shown(std::move(*dump)));
    if (hide_body) logger.Println("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
  }

  // A success body streams to the request's sink through the record, which keeps it. The request
  // gets its own sink back however the exchange ends (a sink's exception passes through).
  ResponseRecord record(request.success_body);
  struct GiveBack {
    HttpRequest& request;
    BodySink* sink;
    ~GiveBack() { request.success_body = sink; }
  } give_back{request, request.success_body};
  if (request.success_body != nullptr) request.success_body = &record;
  auto response = rt_->RoundTrip(request);
  if (!response) return response;

  const auto end_wall = std::chrono::system_clock::now();
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The heading holds nothing a masking rule matches (no quote, no "password=") and ends a line,
  // so the record masks as if it were not there; its colours are ours.
  const std::string heading =
      fmt::format("\n{} [{}] {} {:.0f}ms\n", terminal::HeaderColor("RESPONSE:"), FormatTimestamp(end_wall),
                  terminal::HeaderColor("Elapsed:"), elapsed_ms);
  auto [text, from] = std::move(record).Finish(*response, heading);
  logger.HandOver(std::move(text), from);
  return response;
}

}  // namespace offerdesk::common::http
