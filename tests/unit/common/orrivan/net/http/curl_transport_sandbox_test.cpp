#include "common/orrivan/net/http/curl_transport.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/orrivan/net/http/http_client.h"
#include "local_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::common::http {
namespace {

using offerdesk::testing::ScopedEnv;
using offerdesk::testing::TempDir;

// Clears every variable that could send a request elsewhere or change which roots are trusted.
void ClearNetworkEnv(ScopedEnv& env) {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY", "REQUEST_METHOD", "SSL_CERT_FILE", "SSL_CERT_DIR"}) {
    env.Unset(name);
  }
}

HttpRequest MustRequest(const std::string& method, const std::string& url) {
  auto request = NewHttpRequest(method, url);
  EXPECT_TRUE(request) << url;
  return request ? *request : HttpRequest{};
}

// What one request looked like when it reached the server.
struct Received {
  std::string method;
  std::string target;
  std::multimap<std::string, std::string> headers;
  std::string body;
  bool Has(const std::string& name) const { return headers.count(name) > 0; }
  std::string Get(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearNetworkEnv(env_);
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      received_.push_back({req.method, req.target, {req.headers.begin(), req.headers.end()}, req.body});
      res.set_header("X-Echo", "1");
      res.set_header("X-Echo", "2");
      res.set_content("answer to " + req.method, "text/plain");
    };
    server_.server().Get("/ping", record);
    server_.server().Post("/echo", record);
    server_.server().Put("/echo", record);
    server_.server().Delete("/echo", record);
    server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
      res.set_content("too late", "text/plain");
    });
    // Half an answer, then nothing until the test ends.
    server_.server().Get("/stops", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("the first half", 14);
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
        sink.done();
        return true;
      });
    });
    // A slow answer whose bytes keep coming: one every 100 ms, for 3 s.
    server_.server().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 30) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return sink.write("x", 1);
      });
    });
    // Answers of a size the test names: `n` bytes with a Content-Length, or chunked, or without
    // end; a Content-Length of 8 GiB followed by nothing until the test ends; a head of `n`
    // lines of 1 KiB, or one line of 1 MiB. `status`, when given, is the answer's status.
    auto status = [](const httplib::Request& req) {
      return req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
    };
    auto size = [](const httplib::Request& req) { return std::stoul(req.get_param_value("n")); };
    server_.server().Get("/sized", [=](const httplib::Request& req, httplib::Response& res) {
      res.status = status(req);
      res.set_content(std::string(size(req), 'x'), "text/plain");
    });
    server_.server().Get("/chunked", [=](const httplib::Request& req, httplib::Response& res) {
      res.status = status(req);
      res.set_chunked_content_provider("text/plain", [n = size(req)](size_t offset, httplib::DataSink& sink) {
        if (offset == n) {
          sink.done();
          return true;
        }
        const std::string piece(std::min<size_t>(n - offset, 1000), 'x');
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.server().Get("/endless", [=](const httplib::Request& req, httplib::Response& res) {
      res.status = status(req);
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        static const std::string piece(16 * 1024, 'x');
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.server().Get("/announced", [this, status](const httplib::Request& req, httplib::Response& res) {
      res.status = status(req);
      res.set_content_provider(
          std::size_t{8} << 30, "text/plain", [this](size_t, size_t, httplib::DataSink&) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            return false;
          });
    });
    server_.server().Get("/many-headers", [=](const httplib::Request& req, httplib::Response& res) {
      for (size_t i = 0; i < size(req); ++i)
        res.set_header("X-Line-" + std::to_string(i), std::string(1000, 'h'));
      res.set_content("small", "text/plain");
    });
    server_.server().Get("/long-header", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Long", std::string(1024 * 1024, 'h'));
      res.set_content("small", "text/plain");
    });
    server_.Start();
  }

  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.Stop();
  }

  const Received& Last() {
    std::lock_guard lock(mutex_);
    return received_.back();
  }

  ScopedEnv env_;
  tools::LocalServer server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::vector<Received> received_;
};

TEST_F(CurlTransportTest, OneConnectionServesEveryRequestOfAClient) {
  HttpClient client(std::make_unique<CurlTransport>());
  for (int i = 0; i < 20; ++i) {
    auto response = client.Do(MustRequest("GET", server_.url() + "/ping"));
    ASSERT_TRUE(response) << response.error().Message();
    ASSERT_EQ(response->status_code, 200);
  }
  EXPECT_EQ(server_.accepted_connections(), 1);
}

TEST_F(CurlTransportTest, ResponseIsKeptAsReceived) {
  CurlTransport transport;
  HttpRequest request = MustRequest("GET", server_.url() + "/ping");
  auto response = transport.RoundTrip(request);
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->status_code, 200);
  EXPECT_EQ(response->status_line, "HTTP/1.1 200 OK");
  EXPECT_EQ(response->proto, "HTTP/1.1");
  EXPECT_EQ(response->body, "answer to GET");
  EXPECT_EQ(response->GetHeader("content-type"), "text/plain");
  EXPECT_EQ(response->HeaderValues("X-Echo"), (std::vector<std::string>{"1", "2"}));

  auto missing = MustRequest("GET", server_.url() + "/nowhere");
  auto not_found = transport.RoundTrip(missing);
  ASSERT_TRUE(not_found) << "a status is an answer, not a transport failure";
  EXPECT_EQ(not_found->status_code, 404);
}

TEST_F(CurlTransportTest, SendsExactlyTheRequestsHeadersAndBody) {
  CurlTransport transport;
  struct Case {
    const char* method;
    std::string body;
    bool stream;
    const char* content_type;
  };
  const std::string big(200000, 'x');  // large enough that a client might ask for 100-continue
  for (const Case& c : {
           Case{"POST", "{\"name\":\"a b\"}", false, "application/json"},
           Case{"PUT", big, false, ""},
           Case{"PUT", "streamed icon", true, "image/jpeg"},
           Case{"DELETE", "", false, ""},
           Case{"POST", "", false, ""},
       }) {
    HttpRequest request = MustRequest(c.method, server_.url() + "/echo?x=1");
    if (c.stream) {
      request.body_stream = std::make_shared<std::istringstream>(c.body);
      request.content_length = -1;
    } else {
      request.SetBody(c.body);
    }
    if (*c.content_type) request.header.Set("Content-Type", c.content_type);
    request.header.Add("Accept-Language", "fr_FR");
    request.header.Add("Accept-Language", "fr");
    auto response = transport.RoundTrip(request);
    ASSERT_TRUE(response) << response.error().Message();
    ASSERT_EQ(response->status_code, 200) << c.method;

    const Received& got = Last();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.target, "/echo?x=1");
    EXPECT_EQ(got.body, c.body) << c.method;
    EXPECT_EQ(got.Get("Content-Type"), c.content_type) << "no content type of the transport's own";
    EXPECT_FALSE(got.Has("Accept")) << "no default Accept";
    EXPECT_FALSE(got.Has("Accept-Encoding")) << "no compression asked for";
    EXPECT_FALSE(got.Has("Expect"));
    EXPECT_FALSE(got.Has("User-Agent"));
    auto langs = got.headers.equal_range("Accept-Language");
    std::vector<std::string> lang_values;
    for (auto it = langs.first; it != langs.second; ++it) lang_values.push_back(it->second);
    EXPECT_EQ(lang_values, (std::vector<std::string>{"fr_FR", "fr"}));
    if (c.stream) {
      EXPECT_EQ(got.Get("Transfer-Encoding"), "chunked");
    } else if (std::string(c.method) != "DELETE") {
      EXPECT_EQ(got.Get("Content-Length"), std::to_string(c.body.size())) << c.method;
    }
  }
}

TEST_F(CurlTransportTest, HeaderValuesThatWouldForgeLinesAreRefused) {
  CurlTransport transport;
  HttpRequest request = MustRequest("GET", server_.url() + "/ping");
  request.header.Set("Authorization", "bearer abc\r\nX-Injected: 1");
  auto response = transport.RoundTrip(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
  EXPECT_EQ(response.error().Message(),
            "Get \"" + server_.url() + "/ping\": invalid header field value for \"Authorization\"");
  EXPECT_EQ(response.error().Message().find("abc"), std::string::npos) << "the value is never shown";
  EXPECT_TRUE(received_.empty());
}

TEST_F(CurlTransportTest, WholeExchangeLimitEndsAnUnansweredRequest) {
  struct Case {
    const char* name;
    std::chrono::milliseconds transport_limit;
    std::chrono::milliseconds client_limit;
  };
  for (const Case& c : {
           Case{"transport limit", std::chrono::milliseconds(300), std::chrono::milliseconds(0)},
           Case{"client limit", std::chrono::milliseconds(0), std::chrono::milliseconds(300)},
       }) {
    TransportOptions options;
    options.timeout = c.transport_limit;
    HttpClient client(std::make_unique<CurlTransport>(options), c.client_limit);
    auto response = client.Do(MustRequest("GET", server_.url() + "/slow"));
    ASSERT_FALSE(response) << c.name;
    EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
    EXPECT_NE(response.error().Message().find("timed out"), std::string::npos) << response.error().Message();
  }
}

// Without a whole-exchange limit, a connection on which nothing arrives is given up after the
// stall limit, before the answer or in the middle of it.
TEST_F(CurlTransportTest, StallLimitEndsAnExchangeWhenNothingArrives) {
  for (const char* path : {"/slow", "/stops"}) {
    SCOPED_TRACE(path);
    TransportOptions options;
    options.stall_limit = std::chrono::seconds(1);
    CurlTransport transport(options);
    HttpRequest request = MustRequest("GET", server_.url() + path);
    auto response = transport.RoundTrip(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
    EXPECT_EQ(
        response.error().Message(),
        "Get \"" + server_.url() + path + "\": no data for 1 s: the connection seems dead and was given up");
  }
}

// The stall limit is not a limit on the whole answer: one that takes half as long again but
// never pauses for more than a tenth of a second arrives whole.
TEST_F(CurlTransportTest, StallLimitLetsASlowSteadyAnswerArrive) {
  TransportOptions options;
  options.stall_limit = std::chrono::seconds(2);
  CurlTransport transport(options);
  HttpRequest request = MustRequest("GET", server_.url() + "/trickle");
  auto response = transport.RoundTrip(request);
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->body, std::string(30, 'x'));
}

// An answer larger than the transport accepts is given up as soon as it passes the limit, or at
// once when its Content-Length says so (the announced answer here never sends a byte of its
// body), error answers alike; one of exactly the limit arrives whole. The connection is left in
// no state that troubles the next exchange.
TEST_F(CurlTransportTest, AnAnswerLargerThanTheLimitIsGivenUp) {
  struct Case {
    std::string method;
    std::string target;
    bool ok;
  };
  const Case cases[] = {
      {"GET", "/sized?n=65536", true},  {"GET", "/chunked?n=65536", true},
      {"GET", "/sized?n=65537", false}, {"GET", "/chunked?n=65537", false},
      {"GET", "/endless", false},       {"GET", "/endless?status=500", false},
      {"GET", "/announced", false},     {"GET", "/announced?status=503", false},
      {"HEAD", "/announced", true},  // no body to come
  };
  TransportOptions options;
  options.max_body_bytes = 64 * 1024;
  CurlTransport transport(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    HttpRequest request = MustRequest(c.method, server_.url() + c.target);
    auto response = transport.RoundTrip(request);
    if (c.ok) {
      ASSERT_TRUE(response) << response.error().Message();
      EXPECT_EQ(response->body.size(), c.method == "HEAD" ? 0 : options.max_body_bytes);
    } else {
      ASSERT_FALSE(response) << response->status_code;
      EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
      EXPECT_EQ(response.error().Message(),
                "Get \"" + server_.url() + c.target +
                    "\": the answer is larger than 64 KiB, the most offerdesk accepts; given up");
    }
    HttpRequest next = MustRequest("GET", server_.url() + "/ping");
    auto after = transport.RoundTrip(next);
    ASSERT_TRUE(after) << after.error().Message();
    EXPECT_EQ(after->body, "answer to GET");
  }
}

// Gathers the body it is handed, and counts the pieces; takes no more after `stop_after` pieces,
// when set.
struct CollectingSink final : BodySink {
  bool Take(std::string_view piece) override {
    ++pieces;
    text.append(piece);
    return stop_after == 0 || pieces < stop_after;
  }
  std::string text;
  std::size_t pieces = 0;
  std::size_t stop_after = 0;
};

// A success body goes to the request's sink as it arrives, counted against the same limit and
// given up with the same words; any other answer keeps its body. The connection serves the next
// exchange as before.
TEST_F(CurlTransportTest, ASuccessBodyGoesToTheSinkWithinTheSameLimit) {
  struct Case {
    std::string method;
    std::string target;
    bool ok;
    bool streamed;  // the body went to the sink (some of it, when given up)
  };
  const Case cases[] = {
      {"GET", "/sized?n=65536", true, true},
      {"GET", "/chunked?n=65536", true, true},
      {"GET", "/sized?n=0", true, true},
      {"GET", "/sized?n=5000&status=404", true, false},
      {"GET", "/sized?n=65536&status=500", true, false},
      {"HEAD", "/sized?n=10", true, false},
      {"GET", "/sized?n=65537", false, false},  // announced: given up before a byte of it
      {"GET", "/chunked?n=65537", false, true},
      {"GET", "/endless", false, true},
      {"GET", "/announced", false, false},
  };
  TransportOptions options;
  options.max_body_bytes = 64 * 1024;
  CurlTransport transport(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    HttpRequest request = MustRequest(c.method, server_.url() + c.target);
    CollectingSink sink;
    request.success_body = &sink;
    auto response = transport.RoundTrip(request);
    if (c.ok) {
      ASSERT_TRUE(response) << response.error().Message();
      EXPECT_EQ(response->body_streamed, c.streamed);
      const std::size_t size = c.method == "HEAD" ? 0 : std::stoul(c.target.substr(c.target.find("n=") + 2));
      EXPECT_EQ((c.streamed ? sink.text : response->body).size(), size);
      EXPECT_EQ((c.streamed ? response->body : sink.text), "");
    } else {
      ASSERT_FALSE(response) << response->status_code;
      EXPECT_EQ(response.error().Message(),
                "Get \"" + server_.url() + c.target +
                    "\": the answer is larger than 64 KiB, the most offerdesk accepts; given up");
      EXPECT_LE(sink.text.size(), options.max_body_bytes);
      EXPECT_EQ(sink.text.empty(), !c.streamed);
    }
    HttpRequest next = MustRequest("GET", server_.url() + "/ping");
    auto after = transport.RoundTrip(next);
    ASSERT_TRUE(after) << after.error().Message();
    EXPECT_EQ(after->body, "answer to GET");
  }
}

// A sink that takes no more ends the exchange there: the answer comes back as it stands, its
// body streamed up to there, and the next exchange goes on a new connection.
TEST_F(CurlTransportTest, ASinkThatTakesNoMoreEndsTheExchange) {
  CurlTransport transport;
  for (const char* target : {"/chunked?n=200000", "/endless"}) {
    SCOPED_TRACE(target);
    HttpRequest request = MustRequest("GET", server_.url() + target);
    CollectingSink sink;
    sink.stop_after = 1;
    request.success_body = &sink;
    auto response = transport.RoundTrip(request);
    ASSERT_TRUE(response) << response.error().Message();
    EXPECT_EQ(response->status_code, 200);
    EXPECT_TRUE(response->body_streamed);
    EXPECT_EQ(sink.pieces, 1u);
    EXPECT_EQ(response->body, "");

    HttpRequest next = MustRequest("GET", server_.url() + "/ping");
    auto after = transport.RoundTrip(next);
    ASSERT_TRUE(after) << after.error().Message();
    EXPECT_EQ(after->body, "answer to GET");
  }
}

// A head of too many or too long header lines is given up with the same words whichever limit
// met it: the transport's own on the lines together, or libcurl's on one line.
TEST_F(CurlTransportTest, AHeadLargerThanTheLimitIsGivenUp) {
  struct Case {
    std::string target;
    bool ok;
  };
  const Case cases[] = {
      {"/many-headers?n=200", true},
      {"/many-headers?n=300", false},
      {"/long-header", false},
  };
  CurlTransport transport;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    HttpRequest request = MustRequest("GET", server_.url() + c.target);
    auto response = transport.RoundTrip(request);
    if (c.ok) {
      ASSERT_TRUE(response) << response.error().Message();
      EXPECT_EQ(response->body, "small");
    } else {
      ASSERT_FALSE(response);
      EXPECT_EQ(response.error().Message(), "Get \"" + server_.url() + c.target +
                                                "\": the answer's headers are larger than 256 KiB in all "
                                                "(too many or too long header lines); given up");
    }
  }
}

TEST_F(CurlTransportTest, RefusedConnectionIsATransportError) {
  tools::LocalServer closed;
  closed.Start();
  std::string url = closed.url() + "/ping";
  closed.Stop();
  CurlTransport transport;
  HttpRequest request = MustRequest("GET", url);
  auto response = transport.RoundTrip(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
  EXPECT_EQ(response.error().Message(), "Get \"" + url + "\": connection refused by 127.0.0.1 port " +
                                            std::to_string(closed.port()) + ": no server is listening there");
}

TEST_F(CurlTransportTest, PasswordsInTheUrlAreMaskedInErrors) {
  CurlTransport transport;
  HttpRequest request = MustRequest("GET", "http://me:s3cret@127.0.0.1:1/x");
  auto response = transport.RoundTrip(request);
  ASSERT_FALSE(response);
  EXPECT_TRUE(response.error().Message().starts_with("Get \"http://me:xxxxx@127.0.0.1:1/x\": "))
      << response.error().Message();
}

TEST_F(CurlTransportTest, HttpProxyFromTheEnvironmentReceivesTheAbsoluteUrl) {
  tools::LocalServer proxy;
  std::string target, host;
  proxy.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    target = req.target;
    host = req.get_header_value("Host");
    res.set_content("via proxy", "text/plain");
  });
  proxy.Start();
  env_.Set("http_proxy", proxy.url());
  env_.Set("https_proxy", "http://127.0.0.1:1");  // must not be used for http

  CurlTransport transport;
  HttpRequest request = MustRequest("GET", "http://catalog.example.invalid/rest/templates/registry?a=1");
  auto response = transport.RoundTrip(request);
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->body, "via proxy");
  EXPECT_EQ(target, "http://catalog.example.invalid/rest/templates/registry?a=1");
  EXPECT_EQ(host, "catalog.example.invalid");

  // Loopback requests go direct even with a proxy set.
  HttpRequest local = MustRequest("GET", server_.url() + "/ping");
  auto direct = transport.RoundTrip(local);
  ASSERT_TRUE(direct) << direct.error().Message();
  EXPECT_EQ(direct->body, "answer to GET");
}

TEST_F(CurlTransportTest, UnsupportedSchemesAreRefused) {
  HttpRequest request = MustRequest("GET", server_.url() + "/ping");
  request.url.scheme = "file";
  auto response = CurlTransport().RoundTrip(request);
  ASSERT_FALSE(response);
  EXPECT_NE(response.error().Message().find("unsupported protocol scheme \"file\""), std::string::npos);

  auto ftp = NewHttpRequest("GET", "ftp://files.example/x");
  ASSERT_FALSE(ftp);
  EXPECT_EQ(ftp.error().Message(), "unsupported protocol scheme \"ftp\" in URL ftp://files.example/x");
  auto method = NewHttpRequest("GE T", "http://a.example/");
  ASSERT_FALSE(method);
  EXPECT_EQ(method.error().Message(), "invalid method \"GE T\"");
}

// A throw-away certificate authority and a server certificate for 127.0.0.1 it signed.
class CurlTransportTlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    std::string d = dir_->str();
    std::string quiet = " >/dev/null 2>&1";
    WriteFile(*dir_ / "san.cnf", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    std::string commands[] = {
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
        "/CN=offerdesk-test-ca"
        " -keyout " +
            d + "/ca.key -out " + d + "/ca.pem",
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout " +
            d + "/server.key -out " + d + "/server.csr",
        "openssl x509 -req -days 2 -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -extfile " + d + "/san.cnf -out " + d + "/server.pem",
    };
    for (const std::string& command : commands) {
      if (std::system((command + quiet).c_str()) != 0) {
        ready_ = false;
        return;
      }
    }
    ready_ = true;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    offerdesk::testing::WriteFile(path, text);
  }

  void SetUp() override {
    ASSERT_TRUE(ready_) << "openssl could not make the test certificates";
    ClearNetworkEnv(env_);
    server_ = std::make_unique<tools::LocalServer>((*dir_ / "server.pem").string(),
                                                   (*dir_ / "server.key").string());
    server_->server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("secure", "text/plain");
    });
    server_->Start();
  }

  errors::Expected<HttpResponse> Get() {
    CurlTransport transport;
    HttpRequest request = MustRequest("GET", server_->url() + "/ping");
    return transport.RoundTrip(request);
  }

  static inline TempDir* dir_ = nullptr;
  static inline bool ready_ = false;
  ScopedEnv env_;
  std::unique_ptr<tools::LocalServer> server_;
};

TEST_F(CurlTransportTlsTest, TrustsRootsNamedBySslCertFile) {
  env_.Set("SSL_CERT_FILE", (*dir_ / "ca.pem").string());
  auto response = Get();
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->body, "secure");
}

TEST_F(CurlTransportTlsTest, TrustsRootsInSslCertDir) {
  // OpenSSL finds roots in a directory by their subject hash.
  TempDir roots;
  std::string hash_cmd = "cp " + (*dir_ / "ca.pem").string() + " " + roots.str() +
                         "/ca.pem && openssl rehash " + roots.str() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(hash_cmd.c_str()), 0);
  env_.Set("SSL_CERT_DIR", roots.str());
  auto response = Get();
  ASSERT_TRUE(response) << response.error().Message();
  EXPECT_EQ(response->body, "secure");
}

TEST_F(CurlTransportTlsTest, UntrustedCertificateFails) {
  auto response = Get();
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().GetKind(), errors::Kind::kTransport);
  EXPECT_NE(response.error().Message().find("certificate"), std::string::npos) << response.error().Message();

  env_.Set("SSL_CERT_FILE", (*dir_ / "missing.pem").string());
  auto bad_file = Get();
  ASSERT_FALSE(bad_file) << "a roots file that cannot be read trusts nothing";
}

}  // namespace
}  // namespace offerdesk::common::http
