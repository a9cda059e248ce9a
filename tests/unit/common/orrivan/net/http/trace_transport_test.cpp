#include "common/orrivan/net/http/trace_transport.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "common/orrivan/net/http/rest/request.h"
#include "common/orrivan/trace/logger.h"
#include "support/captured_trace.h"
#include "unit/common/orrivan/net/http/fake_transport.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::common::http {
namespace {

using testing::FakeTransport;
using testing::MakeResponse;

// The process-wide trace in a string, with colours on or off, for one test.
struct CapturedTrace {
  testing::ScopedColors colors;
  testing::CapturedTrace trace;
  explicit CapturedTrace(bool with_colors = false) : colors(with_colors) {}
  std::string Records() const { return trace.Records(); }
};

HttpRequest Build(rest::Request request) { return request.Build().value(); }

TEST(TraceTransportTest, ExchangeIsTracedAsMessageTextWithSecretsMasked) {
  CapturedTrace trace;
  auto owned = std::make_unique<FakeTransport>([](const HttpRequest&) {
    return MakeResponse(200, R"({"access_token":"abc","token_type":"bearer"})",
                        {{"content-type", "application/json"}, {"X-B", "2"}});
  });
  const FakeTransport& inner = *owned;  // the trace transport owns it
  TraceLoggingTransport transport(std::move(owned));
  auto request = Build(rest::NewRequest("POST", "https://api.example.com:8443/v2/x?b=2&a=1")
                           .Set("Authorization", "bearer secret-token")
                           .Set("Content-Type", "application/json")
                           .Body(nlohmann::json{{"password", "hunter2"}, {"name", "n"}}));
  const auto response = transport.RoundTrip(request);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body, R"({"access_token":"abc","token_type":"bearer"})");  // delivered whole
  EXPECT_EQ(inner.requests.at(0).body, R"({"name":"n","password":"hunter2"})");  // sent whole

  const std::string text = trace.Records();
  const std::string expected_request =
      "POST /v2/x?b=2&a=1 HTTP/1.1\r\n"
      "Host: api.example.com:8443\r\n"
      "Authorization: [PRIVATE DATA HIDDEN]\n"
      "Content-Type: application/json\r\n"
      "\r\n"
      R"({"name":"n","password":"[PRIVATE DATA HIDDEN]"})"
      "\n";
  EXPECT_NE(text.find(expected_request), std::string::npos) << text;
  const std::string expected_response =
      "HTTP/1.1 200\r\n"
      "Content-Type: application/json\r\n"
      "X-B: 2\r\n"
      "\r\n"
      R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"bearer"})"
      "\n";
  EXPECT_NE(text.find(expected_response), std::string::npos) << text;
  EXPECT_EQ(text.find("secret-token"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_TRUE(
      RE2::PartialMatch(text, R"(^\nREQUEST: \[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\]\nPOST )"))
      << text;
  EXPECT_TRUE(RE2::PartialMatch(text, R"(\nRESPONSE: \[[^]]+\] Elapsed: \d+ms\nHTTP/1.1 200)")) << text;
}

// What the server wrote (and a document from someone else) shows with its controls visible and
// its line structure kept; the headings keep offerdesk's own colours; a secret is masked before
// any of it is made visible.
TEST(TraceTransportTest, ControlsInTheExchangeAreShownVisibly) {
  CapturedTrace trace(true);
  auto owned = std::make_unique<FakeTransport>([](const HttpRequest&) {
    auto response = MakeResponse(502, "<h1>\x1b[2J</h1>\r\n<p>\ttab\rover \xE2\x80\xAE caf\xE9</p>\n",
                                 {{"X-Evil", "a\x1b]0;t\x07"}});
    response.status_line =
        "HTTP/1.1 502 Bad\xC2\x9B"
        "2J";
    return response;
  });
  TraceLoggingTransport transport(std::move(owned));
  auto request = Build(rest::NewRequest("PUT", "https://console.example/rest/templates/t")
                           .Body(nlohmann::json{{"name", "\xE2\x81\xA6n"},
                                                {"url", "https://u:p\xC2\x85w@templates.example/m"}}));
  ASSERT_TRUE(transport.RoundTrip(request).has_value());

  const std::string text = trace.Records();
  EXPECT_NE(text.find(R"({"name":"\u2066n","url":"https://u:[PRIVATE DATA HIDDEN]@templates.example/m"})"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\x1B[1;38mRESPONSE:\x1B[0m ["), std::string::npos) << text;
  EXPECT_NE(text.find("HTTP/1.1 502 Bad\\u009b2J\r\n"
                      "X-Evil: a\\x1b]0;t\\x07\r\n"
                      "\r\n"
                      "<h1>\\x1b[2J</h1>\r\n<p>\ttab\\rover \\u202e caf\\xe9</p>\n"),
            std::string::npos)
      << text;
}

TEST(TraceTransportTest, MultipartBodyIsHiddenButSent) {
  CapturedTrace trace;
  auto owned = std::make_unique<FakeTransport>([](const HttpRequest&) { return MakeResponse(201); });
  const FakeTransport& inner = *owned;  // the trace transport owns it
  TraceLoggingTransport transport(std::move(owned));
  auto request =
      Build(rest::NewRequest("PUT", "https://api.example.com/icon")
                .File("file",
                      rest::File{"icon.png", std::make_shared<std::istringstream>("PNGDATA"), "image/png"}));
  ASSERT_TRUE(transport.RoundTrip(request).has_value());
  EXPECT_NE(inner.requests.at(0).body.find("PNGDATA"), std::string::npos);
  const std::string text = trace.Records();
  EXPECT_EQ(text.find("PNGDATA"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\n\n[MULTIPART/FORM-DATA CONTENT HIDDEN]\n"), std::string::npos) << text;
}

// A success body streams to the request's sink traced as untraced, and the record shows it as a
// body received whole would show: masked, made visible, the head with its trailers.
TEST(TraceTransportTest, TracedSuccessBodyStreamsAndTheRecordShowsIt) {
  struct Collected final : BodySink {
    bool Take(std::string_view piece) override { return text.append(piece), true; }
    std::string text;
  };
  const std::string body = R"({"token": "abc", "note": "a)"
                           "\x1b"
                           R"([2J"})";
  const std::string shown =
      "HTTP/1.1 200\r\nX-A: 1\r\n\r\n"
      R"({"token":"[PRIVATE DATA HIDDEN]", "note": "a\x1b[2J"})"
      "\n";
  for (const std::size_t pieces : std::array<std::size_t, 4>{0, 1, 5, 1000}) {
    SCOPED_TRACE(pieces);
    CapturedTrace trace;
    auto owned = std::make_unique<FakeTransport>([&](const HttpRequest&) {
      return MakeResponse(200, body, {{"x-a", "1"}});
    });
    owned->pieces = pieces;
    TraceLoggingTransport transport(std::move(owned));
    auto request = Build(rest::NewRequest("GET", "https://api.example.com/list"));
    Collected sink;
    request.success_body = &sink;
    const auto response = transport.RoundTrip(request);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(request.success_body, &sink) << "the request keeps its sink";
    EXPECT_EQ(response->body_streamed, pieces != 0);
    EXPECT_EQ(pieces != 0 ? sink.text : response->body, body);
    const std::string text = trace.Records();
    EXPECT_TRUE(RE2::PartialMatch(text, R"(\nRESPONSE: \[[^]]+\] Elapsed: \d+ms\nHTTP/1.1 200\r\n)")) << text;
    EXPECT_NE(text.find(shown), std::string::npos) << text;
    EXPECT_EQ(text.find("abc"), std::string::npos) << text;
  }
}

// A sink that takes no more (the body did not read) or throws: the record still shows the whole
// body as the server sent it, and the request gets its own sink back whatever happened.
TEST(TraceTransportTest, AStreamedBodyIsRecordedWholeWhateverTheSinkDoes) {
  struct Refusing final : BodySink {
    bool Take(std::string_view piece) override { return text.append(piece), false; }
    std::string text;
  };
  struct Throwing final : BodySink {
    bool Take(std::string_view) override { throw std::runtime_error("sink failed"); }
  };
  const auto transport_of = [](std::string body) {
    auto owned =
        std::make_unique<FakeTransport>([body](const HttpRequest&) { return MakeResponse(200, body); });
    owned->pieces = 2;
    return TraceLoggingTransport(std::move(owned));
  };
  {
    CapturedTrace trace;
    auto transport = transport_of("[1, 2, 3]");
    auto request = Build(rest::NewRequest("GET", "https://api.example.com/list"));
    Refusing sink;
    request.success_body = &sink;
    ASSERT_TRUE(transport.RoundTrip(request).has_value());
    EXPECT_EQ(sink.text, "[1") << "the sink is given nothing after it refused";
    EXPECT_EQ(request.success_body, &sink);
    EXPECT_NE(trace.Records().find("\r\n\r\n[1, 2, 3]\n"), std::string::npos) << trace.Records();
  }
  {
    CapturedTrace trace;
    auto transport = transport_of("[1]");
    auto request = Build(rest::NewRequest("GET", "https://api.example.com/list"));
    Throwing sink;
    request.success_body = &sink;
    EXPECT_THROW((void)transport.RoundTrip(request), std::runtime_error);
    EXPECT_EQ(request.success_body, &sink);
  }
  {
    CapturedTrace trace;
    auto transport = transport_of("");
    auto request = Build(rest::NewRequest("GET", "https://api.example.com/list"));
    Refusing sink;
    request.success_body = &sink;
    const auto response = transport.RoundTrip(request);
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->body_streamed);
    EXPECT_TRUE(RE2::PartialMatch(trace.Records(), R"(Elapsed: \d+ms\nHTTP/1.1 200\r\n\r\n\n$)"))
        << trace.Records();
  }
}

TEST(TraceTransportTest, TransportFailureLeavesOnlyTheRequestRecord) {
  CapturedTrace trace;
  auto owned = std::make_unique<FakeTransport>([](const HttpRequest&) -> errors::Expected<HttpResponse> {
    return errors::Fail(errors::Kind::kTransport, "refused");
  });
  TraceLoggingTransport transport(std::move(owned));
  auto request = Build(rest::NewRequest("GET", "https://api.example.com/"));
  EXPECT_FALSE(transport.RoundTrip(request).has_value());
  EXPECT_NE(trace.Records().find("REQUEST:"), std::string::npos);
  EXPECT_EQ(trace.Records().find("RESPONSE:"), std::string::npos);
}

TEST(TraceTransportTest, TimestampsAreRfc3339WithTheLocalOffset) {
  testing::ScopedEnv env;
  env.Set("TZ", "UTC");
  tzset();
  const auto epoch = std::chrono::system_clock::from_time_t(86400 + 3723);
  EXPECT_EQ(FormatTimestamp(epoch), "1970-01-02T01:02:03Z");
  env.Set("TZ", "XYZ-05:30");
  tzset();
  EXPECT_EQ(FormatTimestamp(epoch), "1970-01-02T06:32:03+05:30");
  env.Set("TZ", "ABC+03");
  tzset();
  EXPECT_EQ(FormatTimestamp(epoch), "1970-01-01T22:02:03-03:00");
  env.Unset("TZ");
  tzset();
}

}  // namespace
}  // namespace offerdesk::common::http
