/*
 * Checks that Sprintf fills printf-style verbs, including %v, %q, positional %2$s and error
 * values. It also checks that a format whose verbs do not fit its values is kept, with the values
 * appended.
 */
#include "common/orrivan/trace/sprintf.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::trace {
namespace {

TEST(SprintfTest, FillsFormatsLikeTheHostDoes) {
  struct Case {
    std::string got;
    std::string want;
  };
  // %.0f rounds 12.6 to 13. %q quotes the text and escapes its quote, line feed and control byte.
  // %-4v pads on the right, and %03d pads with zeros.
  const std::vector<Case> cases = {
      {Sprintf("x %s", "y"), "x y"},
      {Sprintf("x %s", std::string("100%")), "x 100%"},
      {Sprintf("%d items, %.0fms", 3, 12.6), "3 items, 13ms"},
      {Sprintf("%v version %v", "orrivan catalog", "0.2.1"), "orrivan catalog version 0.2.1"},
      {Sprintf("status %v; %s; %v", 404, true, 1.5), "status 404; true; 1.5"},
      {Sprintf("Configuration error: %v", errors::Error("bad file")), "Configuration error: bad file"},
      {Sprintf("[%5s|%-4v|%03d]", "a", 7, 5), "[    a|7   |005]"},
      {Sprintf("100%% sure"), "100% sure"},
      {Sprintf("Read %q: %v", "a\"b\n\x01", "denied"), "Read \"a\\\"b\\n\\x01\": denied"},
      {Sprintf("%2$s %1$s", "world", "hello"), "hello world"},
      {Sprintf("%c%c", 'o', 'k'), "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SprintfTest, KeepsAFormatThatDoesNotFitItsValues) {
  struct Case {
    std::string got;
    std::string want;
  };
  // When the format cannot be filled, nothing in it is replaced, not even the first %s. The format
  // stays as written and the values follow after a blank; a lone trailing % with no values is kept
  // unchanged.
  const std::vector<Case> cases = {
      {Sprintf("%s and %s", "one"), "%s and %s one"},
      {Sprintf("count %d", "many"), "count %d many"},
      {Sprintf("100%"), "100%"},
      {Sprintf("%z", 1), "%z 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace offerdesk::common::trace
