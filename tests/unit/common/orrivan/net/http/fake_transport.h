#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/transport.h"
#include "common/orrivan/net/http/transport_common.h"

namespace offerdesk::testing {

// An in-memory transport: every request is recorded (a streamed body is read into memory
// first, as a real transport would send it) and answered by a handler. With `pieces` set, it
// hands a success body to the request's sink as a streaming transport does (StreamsBody): its
// head (BodySink::Begin), then the body in pieces of that many bytes, stopping when the sink takes no more,
// the response then carrying none; otherwise every body stays in the response, as a transport that does not
// stream keeps it.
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
    auto response = handler_(seen);
    if (!response || pieces == 0 || !common::http::StreamsBody(request, response->status_code))
      return response;
    const std::string body = std::exchange(response->body, std::string());
    response->body_streamed = true;
    request.success_body->Begin(*response);
    for (std::size_t at = 0; at < body.size(); at += pieces) {
      ++pieces_taken;
      if (!request.success_body->Take(std::string_view(body).substr(at, pieces))) break;
    }
    return response;
  }

  std::vector<common::http::HttpRequest> requests;
  // The size of the pieces a success body is streamed in; 0: bodies are kept whole.
  std::size_t pieces = 0;
  // How many pieces the sinks took, over every request.
  std::size_t pieces_taken = 0;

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
