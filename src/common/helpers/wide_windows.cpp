/*
 * Converts between UTF-8 and Windows UTF-16 through the system's conversion calls, each in two
 * passes: one measures the result, one fills it.
 */
#include "common/helpers/wide.h"

#include <windows.h>

#include <climits>

namespace offerdesk::common::helpers {

std::optional<std::wstring> WidenUTF8(std::string_view text) {
  if (text.empty()) return std::wstring();
  // The system calls take an int length, so a longer text is refused rather than cut.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(text.size());
  // With MB_ERR_INVALID_CHARS an invalid sequence makes the call return 0, so invalid UTF-8 gives
  // none.
  const int wide_length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (wide_length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), wide_length) !=
      wide_length) {
    return std::nullopt;
  }
  return wide;
}

std::string NarrowToUTF8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const int length = static_cast<int>(text.size());
  const int narrow_length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // A conversion the system cannot measure gives an empty text, as empty input does.
  if (narrow_length <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(narrow_length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), narrow_length, nullptr, nullptr);
  return narrow;
}

}  // namespace offerdesk::common::helpers
