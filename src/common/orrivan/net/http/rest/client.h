#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/json/stream_decoder.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/http_client.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/rest/request.h"

namespace offerdesk::common::rest {

// Fills a record from a JSON value; a value of the wrong shape is an error saying why.
using Decoder = std::function<errors::Expected<void>(const nlohmann::json&)>;

// Where the body of a success answer goes: nowhere, unchanged into a byte sink (a string it is
// appended to, or an output stream), or decoded as JSON into a record: from the parsed value
// (Decoder) or straight from the text as it is parsed (a borrowed json::StreamDecoder).
class ResponseTarget {
 public:
  using Target = std::variant<std::monostate, std::string*, std::ostream*, Decoder, json::StreamDecoder*>;

  ResponseTarget() = default;
  ResponseTarget(std::nullptr_t) {}
  ResponseTarget(std::string* sink) : target_(sink) {}
  ResponseTarget(std::ostream* sink) : target_(sink) {}
  ResponseTarget(Decoder decoder) : target_(std::move(decoder)) {}
  ResponseTarget(json::StreamDecoder* decoder) : target_(decoder) {}

  bool empty() const { return std::holds_alternative<std::monostate>(target_); }
  const Target& get() const { return target_; }

 private:
  Target target_;
};

// The error text of a failed nlohmann conversion, without its "[json.exception...]" prefix.
errors::Error DecodeError(const std::exception& ex);

// A decoder for a record with nlohmann from_json; the reader's type errors become error texts.
template <class T>
Decoder DecodeInto(T& record) {
  return [&record](const nlohmann::json& value) -> errors::Expected<void> {
    try {
      value.get_to(record);
      return {};
    } catch (const nlohmann::json::exception& ex) {
      return errors::Fail(DecodeError(ex));
    }
  };
}

// What Do returns: the response, when one came back (also with most errors, so that callers
// can read its status), and the error, if any.
struct DoResult {
  std::optional<http::HttpResponse> response;
  std::optional<errors::Error> error;

  bool ok() const { return !error.has_value(); }
  int StatusCode() const { return response ? response->status_code : 0; }
};

// Whether an HTTP status counts as success: 200 to 299.
constexpr bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }

// A non-success answer: "Error response from server. Status code: <status>; message: <body>",
// the body quoted on one line (white space at its ends left out, its controls made visible),
// kind kErrorResponse, with the status in Status() and the raw body in Detail().
errors::Error ErrorResponse(int StatusCode, const std::string& Message);

// "empty response body", kind kEmptyResponseBody: a success answer without the record it
// should carry.
errors::Error ErrEmptyResponseBody();

// The lowest REST layer: sends a Request over an HTTP client with default headers and turns
// the answer into a decoded record or an error.
struct Client {
  // Performs the exchanges; shared because the same client may serve several REST clients.
  std::shared_ptr<http::HttpClient> HTTPClient;
  // Added to every request that has no value of its own for a key; the authenticated client
  // replaces its "Authorization" after a token refresh.
  http::Header DefaultHeader;

  // Builds and sends `r`. "Accept" and "Content-Type" default to "application/json". A
  // non-success status becomes an ErrorResponse, unless `errV` is given and the body decodes
  // into it, in which case no error is returned and the caller inspects the record. A success
  // body goes to `respV`; for a record, the first JSON value is decoded and the rest ignored.
  DoResult Do(Request& r, const ResponseTarget& respV = {}, const Decoder& errV = {}) const;
};

// Adds the default values of every key the request has no value for.
void applyDefaultHeader(const http::Header& defaults, http::HttpRequest& req);

}  // namespace offerdesk::common::rest
