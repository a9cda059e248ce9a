#include "common/orrivan/trace/record_writer.h"

#include <cerrno>
#include <system_error>

namespace offerdesk::common::trace {

namespace {

class streamWriter : public RecordWriter {
 public:
  explicit streamWriter(std::ostream& out) : out_(out) {}

  void Write(std::string_view record) override {
    out_.write(record.data(), static_cast<std::streamsize>(record.size()));
    out_.flush();
  }
  errors::Expected<void> Close() override {
    out_.flush();
    return {};
  }

 private:
  std::ostream& out_;
};

}  // namespace

namespace detail {

errors::Error pathError(std::string_view op, const std::string& path, int err) {
  std::string text = std::generic_category().message(err);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  errors::Kind kind = errors::Kind::kGeneric;
  if (err == ENOENT) kind = errors::Kind::kNotExist;
  if (err == EACCES || err == EPERM) kind = errors::Kind::kPermission;
  return errors::Error(kind, std::string(op) + " " + path + ": " + text);
}

}  // namespace detail

std::unique_ptr<RecordWriter> NewStreamWriter(std::ostream& out) {
  return std::make_unique<streamWriter>(out);
}

}  // namespace offerdesk::common::trace
