#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/http_types.h"
#include "common/orrivan/net/http/query.h"

namespace offerdesk::common::rest {

// One file of a multipart upload.
struct File {
  // Written into the part's "filename".
  std::string Name;
  // The part's content. Read once, on the first build; a file stream is closed afterwards.
  std::shared_ptr<std::istream> Content;
  // The part's content type; empty means "application/octet-stream".
  std::string Type;
};

// Raw bytes of a custom body.
using Bytes = std::vector<std::uint8_t>;

// A REST request: method, URL, headers, query parameters, form fields, files and a body, filled
// with chained setters and turned into an HTTP request by Build at every send. Copies share
// their body stream and file contents.
class Request {
 public:
  Request(std::string method, std::string rawUrl);

  Request& Method(std::string method);
  // Adds a header value under the canonical form of `key`.
  Request& Add(std::string_view key, std::string value);
  // Replaces every value of the canonical `key`.
  Request& Set(std::string_view key, std::string value);
  // Appends a value to the query parameter `key`.
  Request& Query(const std::string& key, std::string value);
  // Appends a value to the form field `key`.
  Request& Field(const std::string& key, std::string value);
  // Appends a file to the form field `name` of a multipart body.
  Request& File(const std::string& name, rest::File file);
  // The custom body: bytes and text are sent unchanged, a stream as it reads, JSON values
  // through the shared JSON writer (compact). Records convert to JSON themselves first.
  Request& Body(Bytes bytes);
  Request& Body(std::string text);
  Request& Body(const char* text);
  Request& Body(std::shared_ptr<std::istream> stream);
  Request& Body(nlohmann::json value);
  Request& Body(nlohmann::ordered_json value);

  // The HTTP request for this description, body encoded afresh from the fields: multipart when
  // files are present, a URL-encoded form when form fields are, otherwise the custom body.
  // A stream body and file contents are read into memory the first time, so that a resend
  // (after a token refresh) repeats them whole; a stream that failed to read fails every build.
  // Encoding a form or multipart body stores its content type in the request's header.
  errors::Expected<http::HttpRequest> Build();

  const std::string& GetMethod() const { return method_; }
  const std::string& GetRawUrl() const { return raw_url_; }
  const http::Header& GetHeader() const { return header_; }

 private:
  // A stream read once and kept: the bytes, or why they could not be read.
  struct StreamCache {
    bool read = false;
    std::string bytes;
    std::optional<errors::Error> error;
  };
  struct FileEntry {
    rest::File file;
    std::shared_ptr<StreamCache> cache;
  };
  using CustomBody = std::variant<std::monostate, Bytes, std::string, std::shared_ptr<std::istream>,
                                  nlohmann::json, nlohmann::ordered_json>;

  errors::Expected<std::string> buildURL() const;
  errors::Expected<std::string> buildBody();
  std::string buildFormFields();
  errors::Expected<std::string> buildCustomBody();
  errors::Expected<std::string> buildFormMultipart();

  std::string method_;
  std::string raw_url_;
  http::Header header_;
  http::Values query_params_;
  http::Values form_params_;
  std::map<std::string, std::vector<FileEntry>> files_;
  CustomBody body_;
  std::shared_ptr<StreamCache> body_cache_;
};

// A request with the given method and URL, no headers, parameters, fields, files or body.
Request NewRequest(std::string method, std::string rawUrl);

// `s` with every backslash doubled and every double quote preceded by a backslash, for
// quoted values in part headers.
std::string escapeQuotes(std::string_view s);

}  // namespace offerdesk::common::rest
