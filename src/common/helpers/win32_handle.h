#pragma once

#include <windows.h>

#include "common/helpers/unique_handle.h"

// Windows only: the system's handles, each closed by its own function.
namespace offerdesk::common::helpers {

struct Win32HandleTraits {
  using Value = HANDLE;
  static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Close(Value handle) noexcept { return ::CloseHandle(handle) != 0; }
};

// A handle from CreateFile and its kin, closed with CloseHandle.
using UniqueWin32Handle = UniqueHandle<Win32HandleTraits>;

struct FindHandleTraits {
  using Value = HANDLE;
  static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Close(Value handle) noexcept { return ::FindClose(handle) != 0; }
};

// A directory search from FindFirstFile, closed with FindClose.
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;

}  // namespace offerdesk::common::helpers
