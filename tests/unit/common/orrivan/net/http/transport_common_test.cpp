#include "common/orrivan/net/http/transport_common.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::http {
namespace {

// A body fed piece by piece never holds a buffer larger than the limit, whatever the pieces and
// whatever room a Content-Length set aside first, and takes the limit exactly; one byte more is
// refused and leaves the body as it was.
TEST(TransportCommonTest, ABodyGrowsUpToItsLimitAndNoFurther) {
  constexpr std::size_t kLimit = 1000000;  // not a power of two: doubling overshoots it
  struct Case {
    std::size_t piece;
    const char* content_length;  // announced before the body; "" for none
  };
  const Case cases[] = {
      {1000, ""}, {4096, ""}, {65536, ""}, {kLimit, ""}, {4096, "999000"}, {4096, "600000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.piece) + " bytes at a time after Content-Length " + c.content_length);
    std::string body;
    ReserveBody(body, c.content_length);
    const std::string bytes(c.piece, 'x');
    while (body.size() < kLimit) {
      const std::size_t n = std::min(c.piece, kLimit - body.size());
      ASSERT_TRUE(MakeRoomForBody(body, n, kLimit));
      body.append(bytes, 0, n);
      ASSERT_LE(body.capacity(), kLimit);
    }
    EXPECT_EQ(body.size(), kLimit);
    EXPECT_FALSE(MakeRoomForBody(body, 1, kLimit));
    EXPECT_EQ(body, std::string(kLimit, 'x'));
  }
}

// A Content-Length is held to the limit when it is a number, of however many digits.
TEST(TransportCommonTest, AContentLengthAnnouncesMoreThanTheLimitOnlyAsANumber) {
  struct Case {
    const char* length;
    bool more;
  };
  const Case cases[] = {
      {"1048576", false},
      {"1048577", true},
      {"8589934592", true},
      {"000000000000000000000000001048576", false},  // leading zeros change nothing
      {"184467440737095516160000", true},            // more than 64 bits hold
      {"", false},
      {"-1", false},
      {"1e9", false},
      {" 99999999", false},
      {"99999999, 99999999", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnnouncesMoreThan(c.length, 1024 * 1024), c.more) << '"' << c.length << '"';
  }
}

using Headers = std::vector<std::pair<std::string, std::string>>;

// A head arriving line by line keeps only the final answer's status and headers: an interim
// answer gives way, trailers change nothing, a folded line continues its header. Only a final
// answer's headers are handed back, for a Content-Length to be held to the body limit.
TEST(TransportCommonTest, AHeadReadLineByLineIsTheFinalAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int status;
    Headers headers;
    std::vector<std::string> handed_back;  // names of the headers Take returned
  };
  const Case cases[] = {
      {"plain",
       {"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n", "Content-Length:  5 \r\n", "\r\n"},
       200,
       {{"Content-Type", "text/plain"}, {"Content-Length", "5"}},
       {"Content-Type", "Content-Length"}},
      {"interim answers give way",
       {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 103 Early Hints\r\n", "Link: </a>\r\n",
        "Content-Length: 99\r\n", "\r\n", "HTTP/1.1 201 Created\r\n", "Location: /b\r\n", "\r\n"},
       201,
       {{"Location", "/b"}},
       {"Location"}},
      {"trailers are not the answer's",
       {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n", "Checksum: abc\r\n",
        "HTTP/1.1 500 Oops\r\n", "\r\n"},
       200,
       {{"Transfer-Encoding", "chunked"}},
       {"Transfer-Encoding"}},
      {"a folded line continues its header",
       {"HTTP/1.1 200 OK\r\n", "X-Long: one\r\n", " \t two \r\n", "\tthree\r\n", "\r\n"},
       200,
       {{"X-Long", "one two three"}},
       {"X-Long"}},
      {"lines that are no header are left out",
       {"Junk: before any status line\r\n", "HTTP/1.1 404 Not Found\n", "no colon here\n", "Empty:\n", "\n"},
       404,
       {{"Empty", ""}},
       {"Empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadReader reader;
    HttpResponse response;
    std::vector<std::string> handed_back;
    for (const std::string& line : c.lines) {
      if (const auto* header = reader.Take(line, response)) handed_back.push_back(header->first);
    }
    EXPECT_TRUE(reader.Done());
    EXPECT_EQ(response.status_code, c.status);
    EXPECT_EQ(response.headers, c.headers);
    EXPECT_EQ(handed_back, c.handed_back);
  }
}

// A whole head as WinHTTP gives it: the status line first, whatever follows it header lines.
TEST(TransportCommonTest, AWholeHeadIsReadAsTheLinesItHolds) {
  HttpResponse response;
  ReadResponseHead("HTTP/1.1 302 Found\r\nLocation: /next\r\nX-A:  1\r\n  2\r\n\r\n", response);
  EXPECT_EQ(response.status_line, "HTTP/1.1 302 Found");
  EXPECT_EQ(response.proto, "HTTP/1.1");
  EXPECT_EQ(response.status_code, 302);
  EXPECT_EQ(response.headers, (Headers{{"Location", "/next"}, {"X-A", "1 2"}}));
}

// The earlier of the transport's limit and the request's deadline wins; a message names the
// whole limit as set; only an exchange without a limit is bounded by the stall limit.
TEST(TransportCommonTest, AnExchangeHasTheEarlierOfTheTwoLimits) {
  using std::chrono::milliseconds;
  const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  const milliseconds stall(120000);
  struct Case {
    const char* name;
    milliseconds own;                  // the transport's limit; 0: none
    std::optional<milliseconds> left;  // the request's deadline, from the start
    milliseconds time_limit;           // what the request's deadline was set from; 0: not known
    std::optional<milliseconds> deadline;
    milliseconds shown;
    milliseconds stall;
  };
  const Case cases[] = {
      {"no limit", milliseconds(0), std::nullopt, milliseconds(0), std::nullopt, milliseconds(0), stall},
      {"the transport's", milliseconds(5000), std::nullopt, milliseconds(0), milliseconds(5000),
       milliseconds(5000), milliseconds(0)},
      {"the request's, alone", milliseconds(0), milliseconds(1500), milliseconds(2000), milliseconds(1500),
       milliseconds(2000), milliseconds(0)},
      {"the request's, earlier", milliseconds(5000), milliseconds(4999), milliseconds(0), milliseconds(4999),
       milliseconds(4999), milliseconds(0)},
      {"the transport's, earlier", milliseconds(5000), milliseconds(5000), milliseconds(9000),
       milliseconds(5000), milliseconds(5000), milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    if (c.left) request.deadline = start + *c.left;
    request.time_limit = c.time_limit;
    const auto limit = LimitExchange(request, c.own, stall, start);
    ASSERT_TRUE(limit) << limit.error().Message();
    EXPECT_EQ(limit->deadline, c.deadline ? std::optional(start + *c.deadline) : std::nullopt);
    EXPECT_EQ(limit->shown, c.shown);
    EXPECT_EQ(limit->stall, c.stall);
  }
  for (const auto left : {milliseconds(0), milliseconds(-1)}) {
    HttpRequest request;
    request.deadline = start + left;
    const auto limit = LimitExchange(request, milliseconds(5000), stall, start);
    ASSERT_FALSE(limit);
    EXPECT_EQ(limit.error().Message(), "time limit exceeded before the request was sent");
  }
}

}  // namespace
}  // namespace offerdesk::common::http
