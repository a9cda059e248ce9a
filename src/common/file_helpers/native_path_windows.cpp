#include "common/file_helpers/native_path.h"

#include <cwchar>

#include "common/helpers/wide.h"

namespace offerdesk::common::file_helpers {

std::optional<std::filesystem::path> NativePath(const std::string& path) {
  std::optional<std::wstring> wide = helpers::WidenUTF8(path);
  if (!wide) return std::nullopt;
  return std::filesystem::path(std::move(*wide));
}

std::FILE* OpenForReading(const std::filesystem::path& path) { return ::_wfopen(path.c_str(), L"rb"); }

}  // namespace offerdesk::common::file_helpers
