#include "common/orrivan/net/http/rest/client.h"

#include <exception>
#include <utility>

#include "common/helpers/utf8.h"
#include "common/helpers/visible_text.h"
#include "common/json/json_reader.h"
#include "common/json/reader_thread.h"

namespace offerdesk::common::rest {

namespace {

// The error an error body names through the caller's record. The body counts only when it is one
// JSON document as a whole: an answer that merely starts like JSON (a JSON line followed by an
// HTML page) stays a status error showing all of it, and leaves the record empty.
std::optional<errors::Error> Named(const http::HttpResponse& res, const ErrorRecord& errV) {
  if (errV.empty() || res.body.empty()) return std::nullopt;
  if (!json::Read(res.body, *errV.reader)) {
    errV.reader->Discard();
    return std::nullopt;
  }
  const auto read = errV.reader->Finish();
  return errV.named ? errV.named(res.status_code, read) : std::nullopt;
}

}  // namespace

SuccessBody::SuccessBody(const ResponseTarget& target) : target_(target) {
  if (const auto* decoder = std::get_if<std::unique_ptr<json::StreamDecoder>>(&target.get());
      decoder != nullptr && *decoder != nullptr) {
    reader_ =
        std::make_unique<json::ReaderThread>((*decoder)->NewReader(json::PushReader::Mode::kFirstValue));
  }
}

SuccessBody::~SuccessBody() = default;

bool SuccessBody::Take(std::string_view piece) {
  taken_ = true;
  if (reader_) return reader_->Feed(piece).has_value();
  if (error_) return false;
  const ResponseTarget::Target& target = target_.get();
  if (const auto* text = std::get_if<std::string*>(&target); text != nullptr && *text != nullptr) {
    (*text)->append(piece);
  } else if (const auto* out = std::get_if<std::ostream*>(&target); out != nullptr && *out != nullptr) {
    (*out)->write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!**out) {
      error_ = errors::Error("Error writing response body");
      return false;
    }
  }
  return true;
}

errors::Expected<void> SuccessBody::Finish() {
  // An empty body streamed is no piece at all: its target hears of it as of any empty body.
  if (!taken_) Take({});
  if (error_) return errors::Fail(*error_);
  if (!reader_) return {};
  json::StreamDecoder& decoder = *std::get<std::unique_ptr<json::StreamDecoder>>(target_.get());
  if (auto read = reader_->Finish(); !read) {
    decoder.Discard();
    if (read.error().GetKind() == errors::Kind::kEmptyResponseBody)
      return errors::Fail(ErrEmptyResponseBody());
    return read;
  }
  return decoder.Finish();
}

bool SuccessBody::Refused() const { return reader_ && reader_->Failed(); }

std::optional<errors::Error> SuccessBody::Abandon() {
  if (!reader_) return std::nullopt;
  std::optional<errors::Error> refused;
  std::exception_ptr thrown;
  try {
    if (auto drained = reader_->Drain(); !drained) refused = std::move(drained.error());
  } catch (...) {
    thrown = std::current_exception();  // the handler's, once the record is back to empty
  }
  reader_->Stop();
  if (taken_) std::get<std::unique_ptr<json::StreamDecoder>>(target_.get())->Discard();
  if (thrown) std::rethrow_exception(thrown);
  return refused;
}

bool SuccessBody::TakeWhole(std::string_view body) {
  if (!reader_) return Take(body);
  taken_ = true;
  return reader_->FeedHere(body).has_value();
}

Outcome Outcome::Failed(errors::Error error, std::optional<http::HttpResponse> response) {
  return Outcome{Kind::kFailed, std::move(response), std::move(error)};
}

errors::Error ErrorResponse(int StatusCode, const std::string& Message) {
  // The body is quoted as one line: the page's own line ends and controls are shown, not acted
  // on, and the blank lines around it say nothing. Built in one piece: a page can be large.
  std::string text = "Error response from server. Status code: " + std::to_string(StatusCode) + "; message: ";
  helpers::AppendVisibleText(text, helpers::TrimASCIISpace(Message));
  errors::Error error(errors::Kind::kErrorResponse, std::move(text));
  error.WithStatus(StatusCode).WithDetail(Message);
  return error;
}

errors::Error ErrEmptyResponseBody() {
  return errors::Error(errors::Kind::kEmptyResponseBody, "empty response body");
}

void applyDefaultHeader(const http::Header& defaults, http::HttpRequest& req) {
  for (const auto& [key, values] : defaults) {
    if (!req.header.Get(key).empty()) continue;
    for (const auto& value : values) req.header.Add(key, value);
  }
}

Outcome Decide(errors::Expected<http::HttpResponse> answer, SuccessBody& body, const ErrorRecord& errV) {
  // A failed exchange has no answer to keep, even when what failed first was the body's reading.
  if (!answer) {
    if (auto refused = body.Abandon()) return Outcome::Failed(std::move(*refused));
    return Outcome::Failed(std::move(answer.error()));
  }
  Outcome outcome{Outcome::Kind::kSuccess, std::move(*answer), std::nullopt};
  const http::HttpResponse& res = *outcome.response;

  if (!IsSuccessStatus(res.status_code)) {
    if (auto named = Named(res, errV)) {
      outcome.kind = Outcome::Kind::kErrorRecord;
      outcome.error = std::move(*named);
    } else {
      outcome.kind = Outcome::Kind::kStatusError;
      outcome.error = ErrorResponse(res.status_code, res.body);
    }
    return outcome;
  }

  // A body the transport kept whole goes now, as one piece.
  if (!res.body_streamed) body.TakeWhole(res.body);
  if (auto delivered = body.Finish(); !delivered) {
    outcome.kind = Outcome::Kind::kFailed;
    outcome.error = std::move(delivered.error());
  }
  return outcome;
}

errors::Expected<http::HttpResponse> Client::Send(Request& r, SuccessBody* body) const {
  auto req = r.Build();
  if (!req) return errors::Fail(req.error());
  applyDefaultHeader(DefaultHeader, *req);
  if (req->header.Get("Accept").empty()) req->header.Set("Accept", "application/json");
  if (req->header.Get("Content-Type").empty()) req->header.Set("Content-Type", "application/json");

  if (!HTTPClient) return errors::Fail(errors::Kind::kTransport, "no HTTP client to send the request with");
  req->success_body = body != nullptr ? body->Sink() : nullptr;
  return HTTPClient->Do(std::move(*req));
}

Outcome Client::Do(Request& r, const ResponseTarget& respV, const ErrorRecord& errV) const {
  SuccessBody body(respV);
  return Decide(Send(r, &body), body, errV);
}

}  // namespace offerdesk::common::rest
