#include "common/file_helpers/input_file.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>

#include "common/file_helpers/file.h"

namespace offerdesk::common::file_helpers {

// Windows has no FIFOs in the file system, so an ordinary bounded read is all it takes.
errors::Expected<InputFile> ReadInputFile(const std::string& path, std::size_t max_bytes) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!stream) return errors::Fail(FileError("open", path, errno != 0 ? errno : EIO));

  // One byte beyond the limit tells a file of exactly `max_bytes` from a longer one; none is
  // longer than the largest size there is.
  const std::size_t limit = max_bytes < std::numeric_limits<std::size_t>::max() ? max_bytes + 1 : max_bytes;
  auto contents = ReadStream(stream.get(), path, limit);
  if (!contents) return errors::Fail(std::move(contents.error()));
  InputFile file{std::move(*contents)};
  if (file.contents.size() > max_bytes) {
    file.contents.resize(max_bytes);
    file.complete = false;
  }
  return file;
}

}  // namespace offerdesk::common::file_helpers
