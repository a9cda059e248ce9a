#pragma once

#include <filesystem>
#include <string>

namespace offerdesk::testing {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole contents of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// Writes a file whole, creating its parent directories.
void WriteFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace offerdesk::testing
