/*
 * Splits both versions at dots and compares them part by part; once one runs out, the rest of the
 * other decides.
 */
#include "common/helpers/compare_version.h"

#include <algorithm>
#include <vector>

namespace offerdesk::common::helpers {
namespace {

// Every dot makes a cut, so empty parts stay: "1..2" gives "1", "", "2", and an empty text gives
// one empty part.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool AllZero(const std::vector<std::string_view>& parts, size_t from) {
  return std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(from), parts.end(),
                     [](std::string_view part) { return part == "0"; });
}

}  // namespace

int CompareVersion(std::string_view a, std::string_view b) {
  const auto left = SplitDots(a);
  const auto right = SplitDots(b);
  size_t i = 0;
  while (i < left.size() && i < right.size() && left[i] == right[i]) ++i;
  if (i < left.size() && i < right.size()) return left[i] < right[i] ? -1 : 1;
  // The shorter side ended: "1" against "1.0.0" leaves "0", "0", which is equal; "1" against
  // "1.0.1" is below.
  if (i < right.size()) return AllZero(right, i) ? 0 : -1;
  if (i < left.size()) return AllZero(left, i) ? 0 : 1;
  return 0;
}

}  // namespace offerdesk::common::helpers
