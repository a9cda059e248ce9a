#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/transport.h"

namespace offerdesk::testing {

// An in-memory transport: every request is recorded (a streamed body is read into memory
// first, as a real transport would send it) and answered by a handler.
class FakeTransport : public common::http::Transport {
 public:
  using Handler =
      std::function<common::errors::Expected<common::http::HttpResponse>(const common::http::HttpRequest&)>;

  explicit FakeTransport(Handler handler) : handler_(std::move(handler)) {}

  common::errors::Expected<common::http::HttpResponse> RoundTrip(
      common::http::HttpRequest& request) override {
    common::http::HttpRequest seen = request;
    if (seen.body_stream) {
      seen.body.assign(std::istreambuf_iterator<char>(*seen.body_stream), std::istreambuf_iterator<char>());
      seen.body_stream.reset();
    }
    requests.push_back(seen);
    return handler_(seen);
  }

  std::vector<common::http::HttpRequest> requests;

 private:
  Handler handler_;
};

// A response with a status, a body and header lines.
inline common::http::HttpResponse MakeResponse(
    int status, std::string body = "", std::vector<std::pair<std::string, std::string>> headers = {}) {
  common::http::HttpResponse response;
  response.status_code = status;
  response.proto = "HTTP/1.1";
  response.status_line = "HTTP/1.1 " + std::to_string(status);
  response.headers = std::move(headers);
  response.body = std::move(body);
  return response;
}

}  // namespace offerdesk::testing
