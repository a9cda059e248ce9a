/*
 * Checks that LanguageOf keeps only the text before the first '-' or '_', returning whole strings
 * without one, empty included.
 */
#include "common/orrivan/i18n/detection/detector.h"

#include <gtest/gtest.h>

namespace offerdesk::common::i18n::detection {
namespace {

TEST(LanguageOfTest, TakesThePartBeforeTheFirstSeparator) {
  EXPECT_EQ(LanguageOf("zh-Hant-TW"), "zh");
  EXPECT_EQ(LanguageOf("en_US"), "en");
  EXPECT_EQ(LanguageOf("fr"), "fr");
  EXPECT_EQ(LanguageOf(""), "");
}

}  // namespace
}  // namespace offerdesk::common::i18n::detection
