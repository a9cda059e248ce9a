/*
 * Joins values already in their text forms into one record, by Print's blank rule or by Println's.
 */
#include "common/orrivan/trace/printer.h"

namespace offerdesk::common::trace::detail {

std::string joinPrint(const std::vector<ValueText>& values) {
  std::string record;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Two non-text values like 1, 2 give "1 2", but 1, "a", 2 gives "1a2".
    if (i > 0 && !values[i - 1].is_text && !values[i].is_text) record.push_back(' ');
    record += values[i].text;
  }
  return record;
}

std::string joinPrintln(const std::vector<ValueText>& values) {
  std::string record;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) record.push_back(' ');
    record += values[i].text;
  }
  // Added even when there are no values, so the record is then just "\n".
  record.push_back('\n');
  return record;
}

}  // namespace offerdesk::common::trace::detail
