#include "common/file_helpers/native_path.h"

#include <cerrno>
#include <cwchar>
#include <system_error>

#include "common/helpers/wide.h"

namespace offerdesk::common::file_helpers {

std::optional<std::filesystem::path> NativePath(const std::string& path) {
  std::optional<std::wstring> wide = helpers::WidenUTF8(path);
  if (!wide) return std::nullopt;
  return std::filesystem::path(std::move(*wide));
}

// Windows refuses to open a folder as "access denied"; POSIX systems say what it is.
std::FILE* OpenForReading(const std::filesystem::path& path) {
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
  std::error_code ec;
  if (file == nullptr && errno == EACCES && std::filesystem::is_directory(path, ec)) errno = EISDIR;
  return file;
}

}  // namespace offerdesk::common::file_helpers
