#include "common/file_helpers/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/file_helpers/file.h"

namespace offerdesk::common::file_helpers {
namespace {

// Linux gives up on a chain of links after this many as well.
constexpr int kMaxLinkHops = 40;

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
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errors::Fail(FileError("open", path, errno));
  auto written = WriteAll(fd, contents, path);
  if (::close(fd) != 0 && written) return errors::Fail(FileError("close", path, errno));
  return written;
}

// Makes a finished rename survive a power cut; a failure here loses nothing already written.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

  std::string temp = dir + "/." + BaseName(*target) + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errors::Fail(FileError("open", path, errno));

  auto fail = [&](errors::Error error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return errors::Fail(std::move(error));
  };

  // An existing file keeps its permissions and, where we may set it, its owner, as an
  // in-place rewrite would.
  const mode_t mode = exists ? (existing.st_mode & 07777) : static_cast<mode_t>(options.file_mode);
  if (::fchmod(fd, mode) != 0) return fail(FileError("chmod", path, errno));
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
  }

  if (auto written = WriteAll(fd, contents, path); !written) return fail(written.error());
  if (::fsync(fd) != 0) return fail(FileError("sync", path, errno));
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return errors::Fail(FileError("close", path, err));
  }
  if (::rename(temp.c_str(), target->c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return errors::Fail(FileError("rename", path, err));
  }
  SyncDirectory(dir);
  return {};
}

}  // namespace offerdesk::common::file_helpers
