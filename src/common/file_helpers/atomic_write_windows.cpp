#include "common/file_helpers/atomic_write.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "common/file_helpers/file.h"
#include "common/file_helpers/native_path.h"
#include "common/helpers/wide.h"

namespace offerdesk::common::file_helpers {
namespace {

// An error for a failed Win32 call, from its own error code (GetLastError, or what the file
// system library reports in the system category): "<op> <path>: <system text>".
errors::Error WindowsError(std::string_view op, std::string_view path, DWORD code) {
  std::string text = std::system_category().message(static_cast<int>(code));
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' ')) {
    text.pop_back();
  }
  errors::Kind kind = errors::Kind::kGeneric;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) kind = errors::Kind::kNotExist;
  if (code == ERROR_ACCESS_DENIED) kind = errors::Kind::kPermission;
  std::string message;
  message.append(op).append(" ").append(path).append(": ").append(text);
  return errors::Error(kind, std::move(message));
}

// The file system library reports Win32 codes in the system category and C library codes in
// the generic one; each has its own reading.
errors::Error CodeError(std::string_view op, std::string_view path, const std::error_code& ec) {
  if (ec.category() == std::generic_category()) return FileError(op, path, ec.value());
  return WindowsError(op, path, static_cast<DWORD>(ec.value()));
}

std::wstring TempName(const std::filesystem::path& target) {
  std::random_device random;
  const auto suffix = std::to_wstring(random()) + std::to_wstring(::GetCurrentProcessId());
  return (target.parent_path() / (L"." + target.filename().wstring() + L".tmp-" + suffix)).wstring();
}

}  // namespace

errors::Expected<void> WriteFileAtomically(const std::string& path, std::string_view contents,
                                           const AtomicWriteOptions&) {
  const std::optional<std::filesystem::path> native = NativePath(path);
  if (!native) return errors::Fail(FileError("open", path, EINVAL));
  std::filesystem::path target = *native;
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) return errors::Fail(CodeError("open", path, ec));
    target = resolved;
  }
  if (std::filesystem::is_directory(target, ec)) return errors::Fail(FileError("open", path, EISDIR));
  if (!std::filesystem::exists(target, ec) && target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
      return errors::Fail(CodeError("mkdir", helpers::NarrowToUTF8(target.parent_path().wstring()), ec));
  }

  const std::wstring temp = TempName(target);
  HANDLE file =
      ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errors::Fail(WindowsError("open", path, ::GetLastError()));

  auto fail = [&](errors::Error error) {
    ::CloseHandle(file);
    ::DeleteFileW(temp.c_str());
    return errors::Fail(std::move(error));
  };
  while (!contents.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size(), 1u << 30));
    if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) {
      return fail(WindowsError("write", path, ::GetLastError()));
    }
    contents.remove_prefix(written);
  }
  if (!::FlushFileBuffers(file)) return fail(WindowsError("sync", path, ::GetLastError()));
  ::CloseHandle(file);
  if (!::MoveFileExW(temp.c_str(), target.wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = ::GetLastError();
    ::DeleteFileW(temp.c_str());
    return errors::Fail(WindowsError("rename", path, code));
  }
  return {};
}

}  // namespace offerdesk::common::file_helpers
