#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "common/file_helpers/file.h"
#include "common/helpers/unique_handle.h"
#include "common/helpers/wide.h"
#include "common/orrivan/trace/record_writer.h"

namespace offerdesk::common::trace {

namespace {

class FdWriter : public RecordWriter {
 public:
  // Writes to a descriptor of the process's (standard error), which stays open.
  explicit FdWriter(int fd) : fd_(fd) {}
  // Writes to a file of its own, closed with the writer.
  explicit FdWriter(helpers::UniqueFd file) : fd_(file.Get()), file_(std::move(file)) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
    BY_HANDLE_FILE_INFORMATION mine{};
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &mine)) {
      return;
    }
    // The file standard output or error is sent to (`>> out.log` with the trace in out.log too)
    // gets each record in its place among the command's output.
    for (const DWORD standard : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
      const HANDLE other_handle = ::GetStdHandle(standard);
      BY_HANDLE_FILE_INFORMATION other{};
      if (other_handle != nullptr && other_handle != INVALID_HANDLE_VALUE &&
          ::GetFileType(other_handle) == FILE_TYPE_DISK &&
          ::GetFileInformationByHandle(other_handle, &other) &&
          other.dwVolumeSerialNumber == mine.dwVolumeSerialNumber &&
          other.nFileIndexHigh == mine.nFileIndexHigh && other.nFileIndexLow == mine.nFileIndexLow) {
        return;
      }
    }
    regular_ = true;
  }

  bool MayWriteBehind() const noexcept override { return regular_; }

  void Write(std::string_view record) noexcept override {
    const char* p = record.data();
    std::size_t left = record.size();
    while (left > 0 && fd_ >= 0) {
      const unsigned chunk = left > 0x40000000u ? 0x40000000u : static_cast<unsigned>(left);
      const int n = ::_write(fd_, p, chunk);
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

std::unique_ptr<RecordWriter> NewStandardErrorWriter() { return std::make_unique<FdWriter>(2); }

errors::Expected<std::unique_ptr<RecordWriter>> OpenAppendWriter(const std::string& path) {
  // The setting holds UTF-8; the wide call keeps names outside the ANSI code page intact.
  const std::optional<std::wstring> native = helpers::WidenUTF8(path);
  if (!native) return errors::Fail(file_helpers::FileError("open", path, EINVAL));
  const int fd = ::_wopen(native->c_str(), _O_RDWR | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    return errors::Fail(file_helpers::FileError("open", path, errno));
  }
  return std::make_unique<FdWriter>(helpers::UniqueFd(fd));
}

}  // namespace offerdesk::common::trace
