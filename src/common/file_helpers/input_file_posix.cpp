#include "common/file_helpers/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/file_helpers/file.h"
#include "common/helpers/unique_handle.h"

namespace offerdesk::common::file_helpers {
namespace {

// Reads the open descriptor to its end or to one byte beyond `max_bytes`, whichever comes first;
// `name` is what errors call it.
errors::Expected<InputFile> ReadBounded(int fd, const std::string& name, std::size_t max_bytes) {
  // One byte beyond the limit tells a file of exactly `max_bytes` from a longer one; none is
  // longer than the largest size there is.
  const std::size_t limit = max_bytes < std::numeric_limits<std::size_t>::max() ? max_bytes + 1 : max_bytes;
  InputFile file;
  char buffer[64 * 1024];
  while (file.contents.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - file.contents.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor someone else left non-blocking (standard input shared with the parent):
      // wait until it has more to read, as a blocking read would.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return errors::Fail(FileError("read", name, errno));
    }
    if (n == 0) break;
    file.contents.append(buffer, static_cast<std::size_t>(n));
  }
  if (file.contents.size() > max_bytes) {
    file.contents.resize(max_bytes);
    file.complete = false;
  }
  return file;
}

}  // namespace

errors::Expected<InputFile> ReadInputFile(const std::string& path, std::size_t max_bytes) {
  // Opening a FIFO for reading waits for a writer; without blocking it returns at once, and a
  // FIFO that still has no writer then reads as end of file.
  const helpers::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return errors::Fail(FileError("open", path, errno));
  // Reads block again, so a pipe whose writer is slow is still read to its end.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
    return errors::Fail(FileError("open", path, errno));
  }
  return ReadBounded(fd.Get(), path, max_bytes);
}

errors::Expected<InputFile> ReadStandardInput(const std::string& name, std::size_t max_bytes) {
  return ReadBounded(STDIN_FILENO, name, max_bytes);
}

bool InputFileExists(const std::string& path) { return FileExists(path); }

}  // namespace offerdesk::common::file_helpers
