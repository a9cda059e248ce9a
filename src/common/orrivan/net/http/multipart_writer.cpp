/*
 * Builds a multipart/form-data body by appending to a caller's string. CreatePart opens each part,
 * Write adds its content and Close ends the body; the boundary chosen at construction is shared by
 * every part and by FormDataContentType.
 */
#include "common/orrivan/net/http/multipart_writer.h"

#include <random>

#include "common/helpers/hex.h"

namespace offerdesk::common::http {

namespace {

std::string RandomBoundary() {
  std::random_device random;
  std::uniform_int_distribution<int> byte(0, 255);
  std::string boundary;
  // Thirty random bytes, written as two hex digits each, give the 60-digit boundary.
  for (int i = 0; i < 30; ++i) {
    helpers::AppendHexByte(boundary, static_cast<unsigned char>(byte(random)));
  }
  return boundary;
}

}  // namespace

MultipartWriter::MultipartWriter(std::string* out) : out_(out), boundary_(RandomBoundary()) {}

std::string MultipartWriter::FormDataContentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

void MultipartWriter::CreatePart(const std::vector<std::pair<std::string, std::string>>& headers) {
  *out_ += first_part_ ? "--" : "\r\n--";
  first_part_ = false;
  *out_ += boundary_ + "\r\n";
  for (const auto& [name, value] : headers) *out_ += name + ": " + value + "\r\n";
  *out_ += "\r\n";
}

void MultipartWriter::Write(std::string_view content) { out_->append(content); }

void MultipartWriter::WriteField(std::string_view escaped_name, std::string_view value) {
  CreatePart({{"Content-Disposition", "form-data; name=\"" + std::string(escaped_name) + "\""}});
  Write(value);
}

void MultipartWriter::Close() { *out_ += "\r\n--" + boundary_ + "--\r\n"; }

}  // namespace offerdesk::common::http
