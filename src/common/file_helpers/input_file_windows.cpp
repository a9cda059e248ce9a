#include "common/file_helpers/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/file_helpers/file.h"

namespace offerdesk::common::file_helpers {

// Windows has no FIFOs in the file system, so an ordinary bounded read is all it takes.
errors::Expected<InputFile> ReadInputFile(const std::string& path, std::size_t max_bytes) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!stream) return errors::Fail(FileError("open", path, errno != 0 ? errno : EIO));

  InputFile file;
  char buffer[64 * 1024];
  while (true) {
    // One byte beyond the limit tells a file of exactly `max_bytes` from a longer one.
    const std::size_t wanted = std::min(sizeof buffer, max_bytes + 1 - file.contents.size());
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, wanted, stream.get());
    file.contents.append(buffer, n);
    if (file.contents.size() > max_bytes) {
      file.contents.resize(max_bytes);
      file.complete = false;
      break;
    }
    if (n < wanted) {
      if (std::ferror(stream.get())) return errors::Fail(FileError("read", path, errno != 0 ? errno : EIO));
      break;
    }
  }
  return file;
}

}  // namespace offerdesk::common::file_helpers
