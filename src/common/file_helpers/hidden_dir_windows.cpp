#include "common/file_helpers/hidden_dir.h"

#include <windows.h>

#include <optional>
#include <string>

#include "common/helpers/wide.h"

namespace offerdesk::common::file_helpers {

void HideDirectory(const std::string& path) {
  // A name that is not UTF-8 names no directory there is to hide.
  const std::optional<std::wstring> wide = helpers::WidenUTF8(path);
  if (!wide) return;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(wide->c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace offerdesk::common::file_helpers
