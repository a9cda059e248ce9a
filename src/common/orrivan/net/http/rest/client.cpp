#include "common/orrivan/net/http/rest/client.h"

#include <utility>

#include "common/helpers/utf8.h"
#include "common/helpers/visible_text.h"
#include "common/json/json_reader.h"

namespace offerdesk::common::rest {

namespace {

// A success body: its first JSON value, whatever follows it.
errors::Expected<void> Decode(const std::string& body, const Decoder& decoder) {
  auto value = json::ParseFirst(body);
  if (!value) {
    if (value.error().GetKind() == errors::Kind::kEmptyResponseBody)
      return errors::Fail(ErrEmptyResponseBody());
    return errors::Fail(value.error());
  }
  return decoder(*value);
}

// The same, read straight into the record.
errors::Expected<void> Decode(const std::string& body, json::StreamDecoder& decoder) {
  if (auto read = json::ReadFirst(body, decoder); !read) {
    if (read.error().GetKind() == errors::Kind::kEmptyResponseBody)
      return errors::Fail(ErrEmptyResponseBody());
    return read;
  }
  return decoder.Finish();
}

// An error body fills the error record only when the whole body is one JSON document: an
// answer that merely starts like JSON (a JSON line followed by an HTML page) stays an
// ErrorResponse showing all of it.
bool DecodeWhole(const std::string& body, const Decoder& decoder) {
  auto value = json::Parse(body);
  return value && decoder(*value);
}

}  // namespace

errors::Error DecodeError(const std::exception& ex) {
  return errors::Error(json::StripExceptionPrefix(ex.what()));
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

DoResult Client::Do(Request& r, const ResponseTarget& respV, const Decoder& errV) const {
  DoResult result;
  auto req = r.Build();
  if (!req) {
    result.error = req.error();
    return result;
  }
  applyDefaultHeader(DefaultHeader, *req);
  if (req->header.Get("Accept").empty()) req->header.Set("Accept", "application/json");
  if (req->header.Get("Content-Type").empty()) req->header.Set("Content-Type", "application/json");

  if (!HTTPClient) {
    result.error = errors::Error(errors::Kind::kTransport, "no HTTP client to send the request with");
    return result;
  }
  auto response = HTTPClient->Do(std::move(*req));
  if (!response) {
    result.error = response.error();
    return result;
  }
  result.response = std::move(*response);
  const http::HttpResponse& res = *result.response;

  if (!IsSuccessStatus(res.status_code)) {
    if (!res.body.empty() && errV && DecodeWhole(res.body, errV)) return result;
    result.error = ErrorResponse(res.status_code, res.body);
    return result;
  }

  struct Deliver {
    const std::string& body;
    errors::Expected<void> operator()(std::monostate) const { return {}; }
    errors::Expected<void> operator()(std::string* sink) const {
      if (sink != nullptr) sink->append(body);
      return {};
    }
    errors::Expected<void> operator()(std::ostream* sink) const {
      if (sink == nullptr) return {};
      sink->write(body.data(), static_cast<std::streamsize>(body.size()));
      if (!*sink) return errors::Fail("Error writing response body");
      return {};
    }
    errors::Expected<void> operator()(const Decoder& decoder) const {
      if (!decoder) return {};
      return Decode(body, decoder);
    }
    errors::Expected<void> operator()(json::StreamDecoder* decoder) const {
      if (decoder == nullptr) return {};
      return Decode(body, *decoder);
    }
  };
  if (auto delivered = std::visit(Deliver{res.body}, respV.get()); !delivered)
    result.error = delivered.error();
  return result;
}

}  // namespace offerdesk::common::rest
