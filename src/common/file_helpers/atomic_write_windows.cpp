#include "common/file_helpers/atomic_write.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "common/file_helpers/file.h"

namespace offerdesk::common::file_helpers {
namespace {

errors::Error WindowsError(std::string_view op, const std::string& path, DWORD code) {
  std::string text = std::system_category().message(static_cast<int>(code));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  errors::Kind kind = errors::Kind::kGeneric;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) kind = errors::Kind::kNotExist;
  if (code == ERROR_ACCESS_DENIED) kind = errors::Kind::kPermission;
  return errors::Error(kind, std::string(op) + " " + path + ": " + text);
}

std::wstring TempName(const std::filesystem::path& target) {
  std::random_device random;
  const auto suffix = std::to_wstring(random()) + std::to_wstring(::GetCurrentProcessId());
  return (target.parent_path() / (L"." + target.filename().wstring() + L".tmp-" + suffix)).wstring();
}

}  // namespace

errors::Expected<void> WriteFileAtomically(const std::string& path, std::string_view contents,
                                           const AtomicWriteOptions&) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::u8path(path);
  if (std::filesystem::is_symlink(target, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) return errors::Fail(FileError("open", path, ec.value()));
    target = resolved;
  }
  if (std::filesystem::is_directory(target, ec)) return errors::Fail(FileError("open", path, EISDIR));
  if (!std::filesystem::exists(target, ec) && target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return errors::Fail(FileError("mkdir", target.parent_path().string(), ec.value()));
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
