#include "common/orrivan/net/http/trace_transport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/helpers/visible_text.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/local_time.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/logger.h"
#include "common/orrivan/trace/sanitize.h"

namespace offerdesk::common::http {
namespace {

constexpr char kCRLF[] = "\r\n";

// Appends the response as received: status line, headers sorted by name, an empty line, the body.
void AppendResponse(std::string& out, const HttpResponse& response) {
  std::vector<std::pair<std::string, std::string>> headers;
  headers.reserve(response.headers.size());
  std::size_t size = response.status_line.size() + 4 + response.body.size();
  for (const auto& [name, value] : response.headers) {
    headers.emplace_back(CanonicalHeaderKey(name), value);
    size += name.size() + value.size() + 4;
  }
  std::stable_sort(headers.begin(), headers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // One more byte: a trace record gets a line feed after it.
  out.reserve(out.size() + size + 1);
  out.append(response.status_line).append(kCRLF);
  for (const auto& [name, value] : headers) out.append(name).append(": ").append(value).append(kCRLF);
  out.append(kCRLF);
  out.append(response.body);
}

// A dumped exchange as the trace shows it: secrets masked, then the controls of what the server
// (or a document from someone else) wrote made visible, line feeds and tabs kept. The trace goes
// to a terminal on standard error, and a trace file is read with cat, tail -f or less just the
// same, so a file gets the same treatment; no byte is lost to it (each shows as "\xHH"). Masking
// comes first so that a visible form never splits a secret from its rule. The first `heading`
// bytes are a heading of ours, coloured.
std::string Shown(std::string dump, std::size_t heading = 0) {
  return helpers::VisibleLines(trace::Sanitize(std::move(dump)), heading);
}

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
  AppendResponse(text, response);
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

  // The record shows the whole body: a success body is received whole too, not handed to the
  // request's sink as it arrives. Whoever reads the answer feeds the sink from it.
  BodySink* const success_body = std::exchange(request.success_body, nullptr);
  auto response = rt_->RoundTrip(request);
  request.success_body = success_body;
  if (!response) return response;

  const auto end_wall = std::chrono::system_clock::now();
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // One record that holds the body once more, masked and made visible in place and written in one
  // piece. The heading is masked with the dump: it holds nothing a rule matches (no quote, no
  // "password=") and it ends a line, so the dump is masked as if alone; its colours are ours.
  std::string record = fmt::format("\n{} [{}] {} {:.0f}ms\n", terminal::HeaderColor("RESPONSE:"),
                                   FormatTimestamp(end_wall), terminal::HeaderColor("Elapsed:"), elapsed_ms);
  const std::size_t heading = record.size();
  AppendResponse(record, *response);
  record = Shown(std::move(record), heading);
  record.push_back('\n');
  logger.Output(record);
  return response;
}

}  // namespace offerdesk::common::http
