#include "common/file_helpers/hidden_dir.h"

#include <windows.h>

#include <filesystem>

namespace offerdesk::common::file_helpers {

void HideDirectory(const std::string& path) {
  const std::wstring wide = std::filesystem::u8path(path).wstring();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace offerdesk::common::file_helpers
