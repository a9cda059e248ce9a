/*
 * Checks and reads files through their native paths and builds the "<op> <path>: <text>" errors
 * used by the other file helpers. A path that NativePath cannot convert is treated as missing.
 * ReadWholeFile opens the file with OpenForReading and hands the stream to ReadStream with no
 * limit, so every read follows one loop. FileError maps errno values to kinds.
 */
#include "common/file_helpers/file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "common/file_helpers/native_path.h"

namespace offerdesk::common::file_helpers {

bool FileExists(const std::string& path) {
  const std::optional<std::filesystem::path> native = NativePath(path);
  if (!native) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(*native, ec);
  // Any status error counts as absence.
  return !ec && std::filesystem::exists(status);
}

errors::Error FileError(std::string_view op, std::string_view path, int error_number) {
  std::string text = std::error_code(error_number, std::generic_category()).message();
  // "No such file or directory" becomes "no such file or directory".
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  errors::Kind kind = errors::Kind::kGeneric;
  if (error_number == ENOENT) kind = errors::Kind::kNotExist;
  if (error_number == EACCES || error_number == EPERM) kind = errors::Kind::kPermission;
  std::string message;
  // The extra 3 bytes hold the space and ": ".
  message.reserve(op.size() + path.size() + text.size() + 3);
  message.append(op).append(" ").append(path).append(": ").append(text);
  return errors::Error(kind, std::move(message));
}

errors::Error OpenForReadingError(std::string_view path, int error_number) {
  return FileError(error_number == EISDIR ? "read" : "open", path, error_number);
}

errors::Expected<std::string> ReadStream(std::FILE* stream, const std::string& path, std::size_t limit) {
  std::string contents;
  char buffer[64 * 1024];
  while (contents.size() < limit) {
    // With a limit of 100000, the reads ask for 65536 and then 34464 bytes, and the loop stops
    // without reading more. A limit of 0 returns empty without reading.
    const std::size_t wanted = std::min(sizeof buffer, limit - contents.size());
    // Cleared so that a stale errno is never reported. A short read with ferror but no errno is
    // reported as EIO.
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, wanted, stream);
    contents.append(buffer, n);
    if (n < wanted) {
      if (std::ferror(stream)) return errors::Fail(FileError("read", path, errno != 0 ? errno : EIO));
      // A short read without error is the end of the file.
      break;
    }
  }
  return contents;
}

errors::Expected<std::string> ReadWholeFile(const std::string& path) {
  const std::optional<std::filesystem::path> native = NativePath(path);
  // A path with no native form reads as "no such file or directory".
  if (!native) return errors::Fail(FileError("open", path, ENOENT));
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(*native), &std::fclose);
  if (!file) return errors::Fail(OpenForReadingError(path, errno != 0 ? errno : EIO));
  return ReadStream(file.get(), path, std::numeric_limits<std::size_t>::max());
}

}  // namespace offerdesk::common::file_helpers
