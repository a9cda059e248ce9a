#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/file_helpers/file.h"
#include "common/helpers/unique_handle.h"
#include "common/orrivan/trace/record_writer.h"

namespace offerdesk::common::trace {

namespace {

class FdWriter : public RecordWriter {
 public:
  // Writes to a descriptor of the process's (standard error), which stays open.
  explicit FdWriter(int fd) : fd_(fd) {}
  // Writes to a file of its own, closed with the writer.
  explicit FdWriter(helpers::UniqueFd file) : fd_(file.Get()), file_(std::move(file)) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The file standard output or error is sent to (`>> out.log` with the trace in out.log too)
    // gets each record in its place among the command's output.
    for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
      struct stat other {};
      if (::fstat(standard, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) return;
    }
    regular_ = true;
  }

  bool MayWriteBehind() const noexcept override { return regular_; }

  void Write(std::string_view record) noexcept override {
    const char* p = record.data();
    std::size_t left = record.size();
    while (left > 0 && fd_ >= 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      // A failed write, or one that takes nothing, would repeat forever: the record is dropped.
      if (n <= 0) return;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  helpers::UniqueFd file_;
  bool regular_ = false;
};

}  // namespace

std::unique_ptr<RecordWriter> NewStandardErrorWriter() { return std::make_unique<FdWriter>(STDERR_FILENO); }

errors::Expected<std::unique_ptr<RecordWriter>> OpenAppendWriter(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return errors::Fail(file_helpers::FileError("open", path, errno));
  }
  return std::make_unique<FdWriter>(helpers::UniqueFd(fd));
}

}  // namespace offerdesk::common::trace
