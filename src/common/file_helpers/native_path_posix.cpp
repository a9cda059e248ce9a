/*
 * POSIX paths are the name's bytes: NativePath never fails, and OpenForReading passes them to
 * fopen in binary mode.
 */
#include "common/file_helpers/native_path.h"

namespace offerdesk::common::file_helpers {

std::optional<std::filesystem::path> NativePath(const std::string& path) {
  return std::filesystem::path(path);
}

std::FILE* OpenForReading(const std::filesystem::path& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace offerdesk::common::file_helpers
