#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/orrivan/net/http/curl_transport.h"

namespace offerdesk::common::http {
namespace {

// Answers the one request it accepts with `answer`, byte for byte, then closes the connection (or,
// when `hold`, keeps it open without a word until the client closes it or the server goes): a
// server that says what no library would let it say.
class RawServer {
 public:
  explicit RawServer(std::string answer, bool hold = false) : answer_(std::move(answer)), hold_(hold) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no listener";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    ::shutdown(listener_, SHUT_RDWR);
    if (const int peer = peer_.load(); peer >= 0) ::shutdown(peer, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

 private:
  void Serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    peer_ = peer;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::read(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t sent = 0; sent < answer_.size();) {
      const ssize_t n = ::write(peer, answer_.data() + sent, answer_.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    while (hold_ && ::read(peer, buffer, sizeof buffer) > 0) {
    }
    peer_ = -1;
    ::close(peer);
  }

  std::string answer_;
  bool hold_ = false;
  std::atomic<int> peer_ = -1;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// The announced length is the server's word: whatever it says, the answer is the body as it
// came, cut to a length announced shorter, or a transport error when the body falls short; never
// a crash, a hang or a buffer of the announced size.
TEST(CurlTransportContentLengthTest, TheAnnouncedLengthIsOnlyTheServersWord) {
  struct Case {
    const char* method;
    std::string answer;
    bool ok;
    std::string body;  // when ok
  };
  const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  const std::vector<Case> cases = {
      {"GET", head + "Content-Length: 99999999999999\r\n\r\n0123456789", false, ""},
      {"GET", head + "Content-Length: 3\r\n\r\nabcdef", true, "abc"},
      {"GET", head + "Content-Length: 10\r\n\r\nabc", false, ""},
      {"GET", head + "Content-Length: 0\r\n\r\n", true, ""},
      {"HEAD", head + "Content-Length: 100000000\r\n\r\n", true, ""},
      {"GET", "HTTP/1.1 204 No Content\r\nContent-Length: 100000000\r\n\r\n", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.substr(head.size()));
    RawServer server(c.answer);
    CurlTransport transport;
    auto request = NewHttpRequest(c.method, server.url());
    ASSERT_TRUE(request);
    auto response = transport.RoundTrip(*request);
    ASSERT_EQ(response.has_value(), c.ok) << (response ? response->body : response.error().Message());
    if (c.ok) {
      EXPECT_EQ(response->body, c.body);
      EXPECT_LT(response->body.capacity(), std::size_t{1} << 20);
    } else {
      EXPECT_FALSE(response.error().Message().empty());
    }
  }
}

// What libcurl makes of a length that is no number (or none it can hold) is its own affair;
// ours is not to be misled into setting room aside.
TEST(CurlTransportContentLengthTest, ALengthThatIsNoNumberReservesNothing) {
  for (const char* length : {"-1", "abc", "1e9", " 12 34", "0x100", "184467440737095516160"}) {
    SCOPED_TRACE(length);
    RawServer server(std::string("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: ") + length +
                     "\r\n\r\nhello");
    CurlTransport transport;
    auto request = NewHttpRequest("GET", server.url());
    ASSERT_TRUE(request);
    auto response = transport.RoundTrip(*request);
    if (response) {
      EXPECT_LT(response->body.capacity(), std::size_t{1} << 20);
    } else {
      EXPECT_FALSE(response.error().Message().empty());
    }
  }
}

// A sink that comes to refuse the body after its Take returned (it reads on a thread of its own)
// ends the exchange within a second or so, though the server sends nothing more and keeps the
// connection: the answer is given back as when Take refuses.
TEST(CurlTransportSinkTest, ASinkThatRefusesLaterEndsTheExchangeWhileTheServerIsSilent) {
  struct RefusingLater final : BodySink {
    bool Take(std::string_view piece) override {
      taken += piece.size();
      return true;
    }
    bool Refused() const override { return taken >= 100000; }
    std::size_t taken = 0;
  } sink;
  const std::string body(200000, ' ');
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + body, true);
  CurlTransport transport;
  auto request = NewHttpRequest("GET", server.url());
  ASSERT_TRUE(request);
  request->success_body = &sink;
  const auto start = std::chrono::steady_clock::now();
  auto response = transport.RoundTrip(*request);
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_TRUE(response->body_streamed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Only a success body goes to the sink, so only its sink is asked: an error answer comes back whole
// to a sink that would refuse anything.
TEST(CurlTransportSinkTest, AnErrorAnswerIsNotCutShortByASinkThatRefuses) {
  struct AlwaysRefused final : BodySink {
    bool Take(std::string_view) override { return false; }
    bool Refused() const override { return true; }
  } sink;
  const std::string body(200000, 'e');
  RawServer server("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 200000\r\n\r\n" + body);
  CurlTransport transport;
  auto request = NewHttpRequest("GET", server.url());
  ASSERT_TRUE(request);
  request->success_body = &sink;
  auto response = transport.RoundTrip(*request);
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->status_code, 500);
  EXPECT_FALSE(response->body_streamed);
  EXPECT_EQ(response->body, body);
}

}  // namespace
}  // namespace offerdesk::common::http
