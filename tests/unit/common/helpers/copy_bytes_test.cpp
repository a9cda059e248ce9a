#include "common/helpers/copy_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace offerdesk::common::helpers {
namespace {

// Every size up to past the inline ones, from and to every alignment: the n bytes arrive, and not
// a byte around them is written.
TEST(CopyBytesTest, CopiesExactlyTheBytesAskedFor) {
  std::string source(128, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 53);
  for (std::size_t n = 0; n <= 70; ++n) {
    for (std::size_t from = 0; from < 8; ++from) {
      for (std::size_t to = 0; to < 8; ++to) {
        std::string target(96, '.');
        CopyBytes(target.data() + 8 + to, source.data() + from, n);
        std::string want(96, '.');
        want.replace(8 + to, n, source, from, n);
        ASSERT_EQ(target, want) << "n " << n << " from " << from << " to " << to;
      }
    }
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
