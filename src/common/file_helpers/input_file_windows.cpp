#include "common/file_helpers/input_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "common/file_helpers/file.h"
#include "common/file_helpers/native_path.h"
#include "common/helpers/standard_streams.h"

namespace offerdesk::common::file_helpers {

namespace {

// Reads the open stream to its end or to one byte beyond `max_bytes`, whichever comes first;
// `name` is what errors call it.
errors::Expected<InputFile> ReadBounded(std::FILE* stream, const std::string& name, std::size_t max_bytes) {
  // One byte beyond the limit tells a file of exactly `max_bytes` from a longer one; none is
  // longer than the largest size there is.
  const std::size_t limit = max_bytes < std::numeric_limits<std::size_t>::max() ? max_bytes + 1 : max_bytes;
  auto contents = ReadStream(stream, name, limit);
  if (!contents) return errors::Fail(std::move(contents.error()));
  InputFile file{std::move(*contents)};
  if (file.contents.size() > max_bytes) {
    file.contents.resize(max_bytes);
    file.complete = false;
  }
  return file;
}

}  // namespace

// Windows has no FIFOs in the file system, so an ordinary bounded read is all it takes.
errors::Expected<InputFile> ReadInputFile(const std::string& path, std::size_t max_bytes) {
  const std::optional<std::filesystem::path> native = NativePath(path);
  if (!native) return errors::Fail(FileError("open", path, ENOENT));
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(OpenForReading(*native), &std::fclose);
  if (!stream) return errors::Fail(OpenForReadingError(path, errno != 0 ? errno : EIO));
  return ReadBounded(stream.get(), path, max_bytes);
}

errors::Expected<InputFile> ReadStandardInput(const std::string& name, std::size_t max_bytes) {
  helpers::UseBinaryStandardInput();
  return ReadBounded(stdin, name, max_bytes);
}

bool InputFileExists(const std::string& path) {
  const std::optional<std::filesystem::path> native = NativePath(path);
  if (!native) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(*native, ec);
  return !ec && std::filesystem::exists(status);
}

}  // namespace offerdesk::common::file_helpers
