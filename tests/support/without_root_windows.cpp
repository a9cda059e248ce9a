#include <gtest/gtest.h>

#include "support/without_root.h"

namespace offerdesk::testing {

// Permission bits do not guard a file on Windows (its access lists do; the bits only mark a file
// read-only), so a body that expects a refused read or write cannot see one: it is skipped.
bool RunWithoutRoot(const std::vector<std::filesystem::path>&, const std::function<void()>&) {
  [] { GTEST_SKIP() << "permission bits guard nothing on Windows: this part runs on POSIX systems"; }();
  return false;
}

}  // namespace offerdesk::testing
