#include "common/file_helpers/atomic_write.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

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
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ::DeleteFileW((dir / found.cFileName).wstring().c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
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
  target = std::filesystem::absolute(target, ec);

  RemoveLeftovers(target);
  const std::wstring temp = TempName(target);
  HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errors::Fail(WindowsError("open", path, ::GetLastError()));

  auto fail = [&](errors::Error error) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    ::CloseHandle(file);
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
  if (!RenameOpenFile(file, target.wstring())) return fail(WindowsError("rename", path, ::GetLastError()));
  ::CloseHandle(file);
  return {};
}

}  // namespace offerdesk::common::file_helpers
