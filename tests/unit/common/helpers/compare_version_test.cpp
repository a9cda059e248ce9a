/*
 * Tests CompareVersion on pairs of dotted versions, checking each pair in both orders so the sign
 * must flip.
 */
#include "common/helpers/compare_version.h"

#include <gtest/gtest.h>

namespace offerdesk::common::helpers {
namespace {

TEST(CompareVersionTest, ComparesPartsAsText) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  // Parts compare as text, so "1.10" sorts below "1.9" and "2" above "10". A missing part ties
  // only with an exact "0", so "1.0" equals "1.0.0" but is below "1.0.00".
  const Case cases[] = {
      {"1.0", "1.0", 0},       {"1.0", "1.0.0", 0},
      {"1.0.0.0", "1", 0},     {"1.0.1", "1.0", 1},
      {"1.0", "1.0.1", -1},    {"1.0", "1.0.00", -1},  // only an exact "0" is no part at all
      {"1.10.0", "1.9.0", -1}, {"2", "10", 1},
      {"6.5.0", "6.40.2", 1},  {"", "", 0},
      {"1.2", "", 1},  // every version meets an unset minimum
      {"", "0", -1},           {"1.0.0-beta", "1.0.0", 1},
      {"1..2", "1.0.2", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersion(c.a, c.b), c.want) << "\"" << c.a << "\" vs \"" << c.b << "\"";
    EXPECT_EQ(CompareVersion(c.b, c.a), -c.want) << "\"" << c.b << "\" vs \"" << c.a << "\"";
  }
}

}  // namespace
}  // namespace offerdesk::common::helpers
