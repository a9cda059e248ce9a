#include "common/helpers/growing_array.h"

#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

// A value taken from the array itself survives the array growing under it (each step below
// grows it exactly when full): the old block is gone by the time the value would be read.
TEST(GrowingArrayTest, ValuesFromTheArrayItselfSurviveItsGrowth) {
  GrowingArray<std::uint32_t> array;
  std::vector<std::uint32_t> want;
  for (std::uint32_t i = 0; i < 16; ++i) {
    array.push_back(i);
    want.push_back(i);
  }
  array.push_back(array[3]);  // full: it grows here
  want.push_back(3);
  while (array.size() < 32) {
    array.push_back(array.size());
    want.push_back(static_cast<std::uint32_t>(want.size()));
  }
  array.append(array.view());  // full again: the whole array after itself
  want.insert(want.end(), want.begin(), want.end());
  array.append(2, array[0]);
  want.insert(want.end(), 2, want[0]);
  EXPECT_EQ(std::vector<std::uint32_t>(array.view().begin(), array.view().end()), want);

  array.clear();
  array.append(std::span<const std::uint32_t>());
  EXPECT_TRUE(array.empty());
}

}  // namespace
}  // namespace offerdesk::common::helpers
