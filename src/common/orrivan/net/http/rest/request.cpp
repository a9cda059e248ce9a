/*
 * Turns a Request into an http::HttpRequest on every Build. The query parameters are merged into
 * the URL, and the body is encoded as multipart when files exist, else as a URL-encoded form, else
 * as the custom body. Stream bodies and file contents are read once into a shared StreamCache, so
 * later builds and copies reuse the same bytes or the same error. Form and multipart encoding
 * write Content-Type into header_, which Build copies only after encoding the body.
 */
#include "common/orrivan/net/http/rest/request.h"

#include <fstream>
#include <utility>

#include "common/json/json_writer.h"
#include "common/orrivan/net/http/multipart_writer.h"
#include "common/orrivan/net/http/url.h"

namespace offerdesk::common::rest {

namespace {

// Reads a whole stream; a stream that is not readable, or breaks before its end, is an error
// rather than a shorter body.
errors::Expected<std::string> ReadAll(std::istream& stream) {
  std::string bytes;
  char buffer[16384];
  // The last short read returns false but still has a gcount above zero, so it is appended. For
  // example, 20000 bytes arrive as 16384 and then 3616.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(stream.gcount()));
  }
  // If the loop stopped without reaching end of file, or with badbit set, the bytes are
  // incomplete, so no partial body is returned.
  if (stream.bad() || !stream.eof()) return errors::Fail("the stream cannot be read");
  return bytes;
}

// File streams are closed once read, like any content that can be closed.
void CloseIfFile(std::istream* stream) {
  // Only ifstream and fstream are closed; any other stream type is left open.
  if (auto* in = dynamic_cast<std::ifstream*>(stream)) {
    in->close();
  } else if (auto* io = dynamic_cast<std::fstream*>(stream)) {
    io->close();
  }
}

errors::Expected<std::string> MarshalBody(errors::Expected<std::string> text) {
  if (!text) return errors::Fail("Invalid JSON request: " + text.error().Message());
  return text;
}

}  // namespace

std::string escapeQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // For example, a"b\c becomes a\"b\\c.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

Request::Request(std::string method, std::string rawUrl)
    : method_(std::move(method)), raw_url_(std::move(rawUrl)) {}

Request NewRequest(std::string method, std::string rawUrl) {
  return Request(std::move(method), std::move(rawUrl));
}

Request& Request::Method(std::string m) {
  method_ = std::move(m);
  return *this;
}

Request& Request::Add(std::string_view key, std::string value) {
  header_.Add(key, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view key, std::string value) {
  header_.Set(key, std::move(value));
  return *this;
}

Request& Request::Query(const std::string& key, std::string value) {
  // Repeated keys keep their values in the order they were added.
  query_params_[key].push_back(std::move(value));
  return *this;
}

Request& Request::Field(const std::string& key, std::string value) {
  form_params_[key].push_back(std::move(value));
  return *this;
}

Request& Request::File(const std::string& name, rest::File file) {
  // Each file gets its own cache, held by shared_ptr, so every copy of the Request sees a single
  // read.
  files_[name].push_back(FileEntry{std::move(file), std::make_shared<StreamCache>()});
  return *this;
}

Request& Request::Body(Bytes bytes) {
  body_ = std::move(bytes);
  return *this;
}

Request& Request::Body(std::string text) {
  body_ = std::move(text);
  return *this;
}

Request& Request::Body(const char* text) { return Body(std::string(text)); }

Request& Request::Body(std::shared_ptr<std::istream> stream) {
  body_ = std::move(stream);
  // A new cache for each stream set means a replaced stream is read afresh, not served from the
  // old bytes.
  body_cache_ = std::make_shared<StreamCache>();
  return *this;
}

Request& Request::Body(nlohmann::json value) {
  body_ = std::move(value);
  return *this;
}

Request& Request::Body(nlohmann::ordered_json value) {
  body_ = std::move(value);
  return *this;
}

errors::Expected<http::HttpRequest> Request::Build() {
  // The body is built before the headers are copied because form and multipart encoding set
  // Content-Type in header_. Any failure returns before an HTTP request exists.
  auto url = buildURL();
  if (!url) return errors::Fail(url.error());
  auto bytes = buildBody();
  if (!bytes) return errors::Fail(bytes.error());
  auto request = http::NewHttpRequest(method_, *url);
  if (!request) return errors::Fail(request.error());
  request->SetBody(std::move(*bytes));
  for (const auto& [key, values] : header_) {
    for (const auto& value : values) request->header.Add(key, value);
  }
  return request;
}

errors::Expected<std::string> Request::buildURL() const {
  // Without query parameters the URL is returned untouched. With them, the existing query is
  // reparsed and re-encoded, which sorts keys and drops unreadable pairs: "?b=2&a=1" plus
  // Query("a","3") gives "a=1&a=3&b=2".
  if (raw_url_.empty() || query_params_.empty()) return raw_url_;
  auto url = http::Url::Parse(raw_url_);
  if (!url) return errors::Fail(url.error());
  http::Values query = http::ParseQuery(url->raw_query);
  for (const auto& [key, values] : query_params_) {
    auto& merged = query[key];
    merged.insert(merged.end(), values.begin(), values.end());
  }
  url->raw_query = http::EncodeQuery(query);
  url->force_query = false;
  return url->String();
}

errors::Expected<std::string> Request::buildBody() {
  // Files take priority, and form fields then go into the multipart body; the custom body is
  // ignored when either files or fields exist.
  if (!files_.empty()) return buildFormMultipart();
  if (!form_params_.empty()) return buildFormFields();
  return buildCustomBody();
}

std::string Request::buildFormFields() {
  // This replaces any Content-Type the caller set.
  header_.Set("Content-Type", "application/x-www-form-urlencoded");
  return http::EncodeQuery(form_params_);
}

errors::Expected<std::string> Request::buildCustomBody() {
  struct Visitor {
    Request& self;
    errors::Expected<std::string> operator()(std::monostate) const { return std::string(); }
    errors::Expected<std::string> operator()(const Bytes& bytes) const {
      return std::string(bytes.begin(), bytes.end());
    }
    errors::Expected<std::string> operator()(const std::string& text) const { return text; }
    errors::Expected<std::string> operator()(const std::shared_ptr<std::istream>& stream) const {
      StreamCache& cache = *self.body_cache_;
      // Only the first build reads the stream; later builds return the cached bytes or the cached
      // error. A null stream gives an empty body.
      if (!cache.read) {
        cache.read = true;
        auto bytes = stream ? ReadAll(*stream) : errors::Expected<std::string>(std::string());
        if (bytes) {
          cache.bytes = std::move(*bytes);
        } else {
          cache.error = errors::Error("Error reading request body: " + bytes.error().Message());
        }
        // The stream is closed whether the read succeeded or failed.
        if (stream) CloseIfFile(stream.get());
      }
      if (cache.error) return errors::Fail(*cache.error);
      return cache.bytes;
    }
    errors::Expected<std::string> operator()(const nlohmann::json& value) const {
      return MarshalBody(json::Marshal(value));
    }
    errors::Expected<std::string> operator()(const nlohmann::ordered_json& value) const {
      return MarshalBody(json::Marshal(value));
    }
  };
  return std::visit(Visitor{*this}, body_);
}

errors::Expected<std::string> Request::buildFormMultipart() {
  std::string out;
  http::MultipartWriter writer(&out);
  // Contents read by this build, closed when it ends, the last opened first.
  std::vector<std::istream*> opened;
  // Streams are closed in reverse order of opening, and only those read in this build.
  auto close_opened = [&opened] {
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) CloseIfFile(*it);
  };
  for (const auto& [name, entries] : files_) {
    for (const auto& entry : entries) {
      StreamCache& cache = *entry.cache;
      // A file without Content is marked read with empty bytes, giving a part with an empty body.
      if (!cache.read) {
        cache.read = true;
        if (entry.file.Content) {
          opened.push_back(entry.file.Content.get());
          auto bytes = ReadAll(*entry.file.Content);
          if (bytes) {
            cache.bytes = std::move(*bytes);
          } else {
            cache.error =
                errors::Error("Error reading file \"" + entry.file.Name + "\": " + bytes.error().Message());
          }
        }
      }
      // A read error cached by an earlier build also fails this one, after closing what this build
      // opened.
      if (cache.error) {
        close_opened();
        return errors::Fail(*cache.error);
      }
      std::string type = entry.file.Type.empty() ? "application/octet-stream" : entry.file.Type;
      writer.CreatePart(
          {{"Content-Disposition", "form-data; name=\"" + escapeQuotes(name) + "\"; filename=\"" +
                                       escapeQuotes(entry.file.Name) + "\""},
           {"Content-Type", type}});
      writer.Write(cache.bytes);
    }
  }
  // File contents are closed before the form fields are written.
  close_opened();
  // Fields come after every file part, with each key escaped for its quoted name.
  for (const auto& [key, values] : form_params_) {
    for (const auto& value : values) writer.WriteField(escapeQuotes(key), value);
  }
  // The content type is taken from the writer before Close finishes the body.
  header_.Set("Content-Type", writer.FormDataContentType());
  writer.Close();
  return out;
}

}  // namespace offerdesk::common::rest
