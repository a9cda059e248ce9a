#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "common/json/json_decode.h"
#include "common/json/push_reader.h"
#include "common/json/stream_decoder.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/http_client.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/rest/request.h"

namespace offerdesk::common::json {
class ReaderThread;
}  // namespace offerdesk::common::json

namespace offerdesk::common::rest {

// Where the body of a success answer goes: nowhere (it stays in the response), unchanged into a
// byte sink (a string it is appended to, or an output stream), or into a record, read from the
// text of its first JSON value by a decoder (DecodeInto). A sink or a record takes the body as it
// arrives, piece by piece (SuccessBody), so that it is never held whole. A record read from an
// exchange that fails halfway goes back to its empty value; a byte sink keeps what came before the
// failure, which the outcome reports.
class ResponseTarget {
 public:
  using Target =
      std::variant<std::monostate, std::string*, std::ostream*, std::unique_ptr<json::StreamDecoder>>;

  ResponseTarget() = default;
  ResponseTarget(std::nullptr_t) {}
  ResponseTarget(std::string* sink) : target_(sink) {}
  ResponseTarget(std::ostream* sink) : target_(sink) {}
  ResponseTarget(std::unique_ptr<json::StreamDecoder> decoder) : target_(std::move(decoder)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(target_); }
  const Target& get() const { return target_; }

 private:
  Target target_;
};

// A success body read into `record` by the one reader of records (common/json/json_decode.h);
// `text` words its type errors. The record must outlive the request.
template <class T>
ResponseTarget DecodeInto(T& record, json::decode::MismatchText text = json::decode::DefaultMismatchText) {
  return ResponseTarget(json::decode::NewStreamDecoder(record, text));
}

// The caller's record for the body of an error answer, and what the caller makes of it. The body
// is read into the record only when it is one JSON document as a whole (a JSON line followed by
// an HTML page is not); `named` then says, from the record, the answer's status and what the
// reading found (the first member of the wrong type, or success), which error the answer names.
// None: the answer stays a status error.
struct ErrorRecord {
  using Named = std::function<std::optional<errors::Error>(int status, const errors::Expected<void>& read)>;

  std::unique_ptr<json::StreamDecoder> reader;
  Named named;

  bool empty() const { return reader == nullptr; }
};

// The error record `record`; `named(record, status, read)` gives the error it names, if any. The
// record must outlive the request.
template <class T, class Named>
ErrorRecord ErrorInto(T& record, Named named) {
  return ErrorRecord{json::decode::NewStreamDecoder(record),
                     [&record, named = std::move(named)](int status, const errors::Expected<void>& read) {
                       return named(static_cast<const T&>(record), status, read);
                     }};
}

// What a request came to: exactly one of four outcomes, decided by the REST layer on the last
// answer (the authenticated client only adds kFailed when the token cannot be renewed). The
// response comes back whenever there was one, so that callers can read its status (the
// authenticated client always gives one, of status 0 when none came back).
struct Outcome {
  enum class Kind {
    // A success status; the body went where the caller asked (a record was read whole).
    kSuccess,
    // An error answer whose body the caller's error record read and which names an error:
    // that error.
    kErrorRecord,
    // Any other error answer: ErrorResponse, with the status and the raw body.
    kStatusError,
    // Nothing the caller can use: the request could not be built or sent (transport failure),
    // the token could not be renewed, or a success body did not go where it should (empty, not
    // JSON, a member of the wrong type, a sink that failed): why. The answer, if one came, is
    // still in `response`.
    kFailed,
  };

  Kind kind = Kind::kFailed;
  std::optional<http::HttpResponse> response;
  // Set for every kind but kSuccess.
  std::optional<errors::Error> error;

  bool ok() const { return kind == Kind::kSuccess; }
  int StatusCode() const { return response ? response->status_code : 0; }

  static Outcome Failed(errors::Error error, std::optional<http::HttpResponse> response = std::nullopt);
};

// Whether an HTTP status counts as success: 200 to 299.
using http::IsSuccessStatus;

// A non-success answer: "Error response from server. Status code: <status>; message: <body>",
// the body quoted on one line (white space at its ends left out, its controls made visible),
// kind kErrorResponse, with the status in Status() and the raw body in Detail().
errors::Error ErrorResponse(int StatusCode, const std::string& Message);

// "empty response body", kind kEmptyResponseBody: a success answer without the record it
// should carry.
errors::Error ErrEmptyResponseBody();

// The body of a success answer on its way to the caller's target, one per request sent. It goes
// with the request as its sink (HttpRequest::success_body), and the transport hands it the body
// piece by piece as it arrives; a body the transport kept whole instead (a transport that does not
// stream) Decide hands it at once. For a record, a json::ReaderThread reads the pieces into the
// record's decoder: its first JSON value counts, whatever follows is ignored; a long body is read
// on a thread of its own while the rest arrives, so the decoder's events (and a list's sink) may
// run there until Finish or Abandon returns. The target must outlive it.
class SuccessBody final : public http::BodySink {
 public:
  explicit SuccessBody(const ResponseTarget& target);
  ~SuccessBody() override;
  SuccessBody(const SuccessBody&) = delete;
  SuccessBody& operator=(const SuccessBody&) = delete;

  // The sink for the request: none when the caller asked for nothing, so that the body stays in
  // the response.
  http::BodySink* Sink() { return target_.empty() ? nullptr : this; }

  // The next piece of the body. False once it does not go where it should (a syntax error, an
  // output stream that failed): the rest is not wanted, and Finish tells why.
  bool Take(std::string_view piece) override;
  // The whole body at once (one the transport kept): read where it is given, without a thread.
  bool TakeWhole(std::string_view body);
  // Whether the record's reader has refused the body since Take last returned.
  bool Refused() const override;
  // The body has ended (or the sink took no more): what its delivery came to. For a record:
  // success, its first member of the wrong type, the reader's syntax error (the record then back
  // to its empty value), or ErrEmptyResponseBody.
  errors::Expected<void> Finish();
  // The exchange failed once the body had begun: a record read from it goes back to its empty
  // value, as if it had never come. What was received is read first: when the reader refuses it,
  // that error is returned, as the transport would have stopped there had it known at once.
  std::optional<errors::Error> Abandon();

 private:
  const ResponseTarget& target_;
  std::unique_ptr<json::ReaderThread> reader_;  // for a record
  std::optional<errors::Error> error_;          // an output stream that failed
  bool taken_ = false;
};

// What an answer means, the one place that decides it: a success body goes to its target through
// `body` (which the transport may have fed already: HttpResponse::body_streamed); an error body
// goes to `errV` when given and not empty; a failed exchange stays a failure.
Outcome Decide(errors::Expected<http::HttpResponse> answer, SuccessBody& body, const ErrorRecord& errV);

// The lowest REST layer: sends a Request over an HTTP client with default headers and turns
// the answer into its outcome.
struct Client {
  // Performs the exchanges; owned, one per REST client (its transport keeps the connection).
  std::unique_ptr<http::HttpClient> HTTPClient;
  // Added to every request that has no value for a key; the authenticated client replaces its
  // "Authorization" after a token refresh.
  http::Header DefaultHeader;

  // Builds and sends `r`: "Accept" and "Content-Type" default to "application/json". The answer
  // as it came, or why there was none (the request could not be built, or the transport failed).
  // A success body goes to `body` as it arrives, when the transport can stream it.
  errors::Expected<http::HttpResponse> Send(Request& r, SuccessBody* body = nullptr) const;

  // Sends `r` and decides what the answer means (Decide).
  Outcome Do(Request& r, const ResponseTarget& respV = {}, const ErrorRecord& errV = {}) const;
};

// Adds the default values of every key the request has no value for.
void applyDefaultHeader(const http::Header& defaults, http::HttpRequest& req);

}  // namespace offerdesk::common::rest
