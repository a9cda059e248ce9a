#include "common/orrivan/errors/failure.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace offerdesk::common::errors {
namespace {

// The text as a whole decimal number that fits a 32-bit signed integer, if it is one.
bool ParseWholeNumber(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return false;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return res.ec == std::errc() && res.ptr == digits.data() + digits.size();
}

}  // namespace

Failure Failure::FromText(std::string_view text) {
  int32_t status = 0;
  if (ParseWholeNumber(text, status)) return Failure(std::string(text), status, false);
  if (text == kQuietFailureText) return Quiet();
  return Failure(std::string(text));
}

}  // namespace offerdesk::common::errors
