#pragma once

#include <filesystem>

namespace offerdesk::testing {

// Creates a directory of a fresh name under the system's temporary directory, readable by its
// owner only where the system has such permissions; throws when it cannot.
std::filesystem::path MakeTempDir();

}  // namespace offerdesk::testing
