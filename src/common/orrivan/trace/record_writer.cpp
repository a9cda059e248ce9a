#include "common/orrivan/trace/record_writer.h"

namespace offerdesk::common::trace {

namespace {

class StreamWriter : public RecordWriter {
 public:
  explicit StreamWriter(std::ostream& out) : out_(out) {}

  void Write(std::string_view record) noexcept override {
    // A stream that throws (its exceptions switched on, or no memory to grow) loses the record.
    try {
      out_.write(record.data(), static_cast<std::streamsize>(record.size()));
      out_.flush();
    } catch (...) {
    }
  }

 private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<RecordWriter> NewStreamWriter(std::ostream& out) {
  return std::make_unique<StreamWriter>(out);
}

}  // namespace offerdesk::common::trace
