/*
 * TempDir makes its directory when constructed and removes it when destroyed, ignoring errors on
 * the way out; ReadFile and WriteFile read and replace whole files in binary mode.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "support/make_temp_dir.h"

namespace offerdesk::testing {

TempDir::TempDir() : path_(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may have taken permissions away; give them back so everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened gives no characters, so the result is empty.
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  // A bare file name has no parent path, so no directory is created for it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

}  // namespace offerdesk::testing
