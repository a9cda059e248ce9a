#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace offerdesk::common::http {

// Writes a multipart/form-data body into a string: parts separated by a random boundary, each
// with its own header lines, and the closing boundary.
class MultipartWriter {
 public:
  // Appends to `out`, which must outlive the writer. The boundary is 60 random hexadecimal
  // digits, too long to occur in the contents by chance.
  explicit MultipartWriter(std::string* out);

  const std::string& Boundary() const { return boundary_; }
  // "multipart/form-data; boundary=<boundary>".
  std::string FormDataContentType() const;

  // Starts a part with these header lines, written in the given order. The part's content is
  // what Write appends until the next part starts.
  void CreatePart(const std::vector<std::pair<std::string, std::string>>& headers);
  void Write(std::string_view content);
  // A plain form field part: `Content-Disposition: form-data; name="<name>"` and the value.
  // The name is written as given; callers escape quotes.
  void WriteField(std::string_view escaped_name, std::string_view value);
  // Writes the closing boundary.
  void Close();

 private:
  std::string* out_;
  std::string boundary_;
  bool first_part_ = true;
};

}  // namespace offerdesk::common::http
