#include "common/jsonpath/segment.h"

namespace offerdesk::common::jsonpath {
namespace {

bool IsPathSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<SegmentParts> SplitSegment(std::string_view segment) {
  // The key can hold neither "[" nor white space, so it is the whole run before the first of
  // them; and it must not start with a digit.
  std::size_t keyEnd = 0;
  while (keyEnd < segment.size() && segment[keyEnd] != '[' && !IsPathSpace(segment[keyEnd])) ++keyEnd;
  if (keyEnd > 0 && segment.front() >= '0' && segment.front() <= '9') return std::nullopt;
  SegmentParts parts{segment.substr(0, keyEnd), segment.substr(keyEnd)};
  const std::string_view bracket = parts.bracket;
  if (bracket.empty()) return parts;
  if (bracket.size() < 3 || bracket.front() != '[' || bracket.back() != ']') return std::nullopt;
  if (bracket.substr(1, bracket.size() - 2).find('\n') != std::string_view::npos) return std::nullopt;
  return parts;
}

}  // namespace offerdesk::common::jsonpath
