#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/make_temp_dir.h"

namespace offerdesk::testing {

// The C runtime has no mkdtemp: a random name, tried until one is free.
std::filesystem::path MakeTempDir() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("offerdesk-test-" + std::to_string(random()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) return candidate;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

}  // namespace offerdesk::testing
