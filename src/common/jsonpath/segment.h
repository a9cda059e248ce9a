#pragma once

#include <optional>
#include <string_view>

namespace offerdesk::common::jsonpath {

// The two parts of a path segment that is not a plain index or "*": an optional key, which does
// not start with a digit and holds no white space (space, tab, LF, FF, CR) and no "[", then an
// optional bracket part, "[" and at least one character other than LF, up to a final "]".
// Bytes that are not valid UTF-8 are plain key characters.
struct SegmentParts {
  std::string_view key;      // empty when absent
  std::string_view bracket;  // with its brackets; empty when absent
};

// The parts of `segment`, or nothing when it has neither form. Linear in the segment.
std::optional<SegmentParts> SplitSegment(std::string_view segment);

}  // namespace offerdesk::common::jsonpath
