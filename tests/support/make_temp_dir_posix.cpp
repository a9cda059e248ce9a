/*
 * Creates the test directory with POSIX mkdtemp, which rewrites the pattern's trailing XXXXXX in
 * place, so the returned pattern names the directory made.
 */
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/make_temp_dir.h"

namespace offerdesk::testing {

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "offerdesk-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace offerdesk::testing
