#include "common/file_helpers/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "common/file_helpers/file.h"
#include "common/helpers/unique_handle.h"

namespace offerdesk::common::file_helpers {
namespace {

using helpers::UniqueFd;

// Linux gives up on a chain of links after this many as well.
constexpr int kMaxLinkHops = 40;

// The random part mkostemp puts at the end of a temporary file's name.
constexpr std::string_view kTempPattern = "XXXXXX";

// Tries to make a new temporary file before giving up; a try only fails when another save's
// clean-up removed the file in the instant between its creation and its lock.
constexpr int kTempAttempts = 8;

std::string DirName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows `path` through symbolic links to the file that a write through it would reach; the
// final file need not exist.
errors::Expected<std::string> FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : PATH_MAX);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0) return errors::Fail(FileError("readlink", path, errno));
    std::string target(buffer.data(), static_cast<size_t>(n));
    current = (!target.empty() && target.front() == '/') ? target : DirName(current) + "/" + target;
  }
  return errors::Fail(FileError("open", path, ELOOP));
}

// Makes a finished rename survive a power cut; a failure here loses nothing already written.
void SyncDirectory(const std::string& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.Get());
}

errors::Expected<void> MakeDirs(const std::string& dir, unsigned mode) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return errors::Fail(FileError("mkdir", dir, ENOTDIR));
  }
  const std::string parent = DirName(dir);
  if (parent != dir && parent != "." && parent != "/") {
    if (auto made = MakeDirs(parent, mode); !made) return made;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0) {
    const int err = errno;
    // Someone else may have made it in the meantime.
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return errors::Fail(FileError("mkdir", dir, err));
  }
  // So that the new directory, and the file about to be renamed into it, survive a power cut.
  SyncDirectory(parent);
  return {};
}

errors::Expected<void> WriteAll(int fd, std::string_view contents, const std::string& path) {
  while (!contents.empty()) {
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errors::Fail(FileError("write", path, errno));
    }
    contents.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

errors::Expected<void> WriteInPlace(const std::string& target, std::string_view contents,
                                    const std::string& path) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!fd) return errors::Fail(FileError("open", path, errno));
  auto written = WriteAll(fd.Get(), contents, path);
  if (!fd.Close() && written) return errors::Fail(FileError("close", path, errno));
  return written;
}

int LockExclusive(int fd, int how) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | how);
  } while (result != 0 && errno == EINTR);
  return result;
}

// A save killed half-way (kill -9, a power cut) leaves its temporary file behind. Every save
// holds an exclusive lock on its temporary file from its creation until it has been renamed,
// and the system drops the lock when the process ends: a temporary file of ours whose lock can
// be taken belongs to no running save and is removed. Best effort: what cannot be looked at
// stays for a later save.
void RemoveLeftovers(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  if (const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), &::closedir); stream) {
    while (const dirent* entry = ::readdir(stream.get())) {
      const std::string_view name = entry->d_name;
      if (name.size() == prefix.size() + kTempPattern.size() && name.starts_with(prefix)) {
        names.emplace_back(name);
      }
    }
  }
  for (const auto& name : names) {
    const std::string path = dir + "/" + name;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) continue;
    struct stat held {};
    struct stat named {};
    // The name must still be the file we hold: a save that finished meanwhile has renamed it.
    if (LockExclusive(fd.Get(), LOCK_NB) == 0 && ::fstat(fd.Get(), &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      ::unlink(path.c_str());
    }
  }
}

// Creates the temporary file for a save of `target`, locked (see RemoveLeftovers); returns its
// descriptor and fills `temp` with its path.
errors::Expected<UniqueFd> CreateTemp(const std::string& dir, const std::string& prefix,
                                      const std::string& path, std::string& temp) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    temp = dir + "/" + prefix + std::string(kTempPattern);
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return errors::Fail(FileError("open", path, errno));
    // A file system without these locks still saves; its leftovers are then never removed.
    LockExclusive(fd.Get(), 0);
    struct stat st {};
    // Another save's clean-up took it for a leftover before we held it: the next try.
    if (::fstat(fd.Get(), &st) == 0 && st.st_nlink == 0) continue;
    return fd;
  }
  return errors::Fail(FileError("open", path, EAGAIN));
}

}  // namespace

errors::Expected<void> WriteFileAtomically(const std::string& path, std::string_view contents,
                                           const AtomicWriteOptions& options) {
  auto target = FollowLinks(path);
  if (!target) return errors::Fail(target.error());

  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return errors::Fail(FileError("open", path, EISDIR));

  // Devices and pipes cannot be replaced by a new file without breaking them (a link to
  // /dev/null must keep discarding); they are written in place.
  if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(*target, contents, path);

  const std::string dir = DirName(*target);
  if (!exists) {
    if (auto made = MakeDirs(dir, options.dir_mode); !made) return made;
  }

  const std::string prefix = "." + BaseName(*target) + ".tmp-";
  RemoveLeftovers(dir, prefix);
  std::string temp;
  auto created = CreateTemp(dir, prefix, path, temp);
  if (!created) return errors::Fail(created.error());
  // The descriptor, and with it the lock, is held until the file has its final name: it closes
  // on return, after a failed save has removed its temporary file.
  const UniqueFd fd = std::move(*created);

  auto fail = [&](errors::Error error) {
    ::unlink(temp.c_str());
    return errors::Fail(std::move(error));
  };

  // An existing file keeps its permissions and, where we may set it, its owner, as an
  // in-place rewrite would.
  const mode_t mode = exists ? (existing.st_mode & 07777) : static_cast<mode_t>(options.file_mode);
  if (::fchmod(fd.Get(), mode) != 0) return fail(FileError("chmod", path, errno));
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd.Get(), existing.st_uid, existing.st_gid);
  }

  if (auto written = WriteAll(fd.Get(), contents, path); !written) return fail(written.error());
  if (::fsync(fd.Get()) != 0) return fail(FileError("sync", path, errno));
  if (::rename(temp.c_str(), target->c_str()) != 0) return fail(FileError("rename", path, errno));
  SyncDirectory(dir);
  // The data reached the disk at fsync; what the close on return could still report concerns
  // nothing kept.
  return {};
}

}  // namespace offerdesk::common::file_helpers
