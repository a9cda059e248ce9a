#include "common/file_helpers/atomic_write.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "common/file_helpers/file.h"
#include "common/file_helpers/native_path.h"
#include "common/helpers/wide.h"
#include "common/helpers/win32_handle.h"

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

std::wstring TempPrefix(const std::filesystem::path& target) {
  return L"." + target.filename().wstring() + L".tmp-";
}

std::wstring TempName(const std::filesystem::path& target) {
  std::random_device random;
  const auto suffix = std::to_wstring(random()) + std::to_wstring(::GetCurrentProcessId());
  return (target.parent_path() / (TempPrefix(target) + suffix)).wstring();
}

// A save killed half-way leaves its temporary file behind. A running save holds its temporary
// file open without sharing from creation to rename, so the system refuses to delete it; every
// one that can be deleted is a leftover. Best effort.
void RemoveLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path dir = target.parent_path();
  const std::wstring pattern = (dir / (TempPrefix(target) + L"*")).wstring();
  WIN32_FIND_DATAW found;
  const helpers::UniqueFindHandle search(::FindFirstFileW(pattern.c_str(), &found));
  if (!search) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ::DeleteFileW((dir / found.cFileName).wstring().c_str());
    }
  } while (::FindNextFileW(search.Get(), &found));
}

// Renames the open file over `target` through its handle, so that the file stays held (and
// safe from RemoveLeftovers) until it has its final name.
bool RenameOpenFile(HANDLE file, const std::wstring& target) {
  const DWORD name_bytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = name_bytes;
  std::memcpy(info->FileName, target.data(), name_bytes);
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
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
  target = std::filesystem::absolute(target, ec);

  RemoveLeftovers(target);
  const std::wstring temp = TempName(target);
  // Held until the file has its final name; it closes on return, after a failed save has marked
  // its temporary file for deletion.
  const helpers::UniqueWin32Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return errors::Fail(WindowsError("open", path, ::GetLastError()));

  auto fail = [&](errors::Error error) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &dispose, sizeof dispose);
    return errors::Fail(std::move(error));
  };
  while (!contents.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size(), 1u << 30));
    if (!::WriteFile(file.Get(), contents.data(), chunk, &written, nullptr)) {
      return fail(WindowsError("write", path, ::GetLastError()));
    }
    contents.remove_prefix(written);
  }
  if (!::FlushFileBuffers(file.Get())) return fail(WindowsError("sync", path, ::GetLastError()));
  if (!RenameOpenFile(file.Get(), target.wstring()))
    return fail(WindowsError("rename", path, ::GetLastError()));
  return {};
}

}  // namespace offerdesk::common::file_helpers
