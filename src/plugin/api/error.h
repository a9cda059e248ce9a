#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/orrivan/errors/error.h"

namespace offerdesk::plugin::api {

// The console API's error body; the broker requests read it whichever back end answered. It
// counts as an error only when Message is non-empty.
struct ConsoleAPIError {
  int32_t Status = 0;      // "status", read but not used
  int32_t StatusCode = 0;  // "statusCode", read but not used
  std::string Message;     // "message"

  // The error value whose text is Message alone, its controls made visible.
  common::errors::Error AsError() const;
  // What an error answer whose body this record read names: AsError when Message is non-empty,
  // even when another member had the wrong type; none otherwise, and the answer stays the
  // status-code error with the raw body (a failed create must never read as created).
  std::optional<common::errors::Error> Named() const;
};

template <class Visit>
void VisitFields(ConsoleAPIError& record, Visit&& visit) {
  visit("status", record.Status);
  visit("statusCode", record.StatusCode);
  visit("message", record.Message);
}

}  // namespace offerdesk::plugin::api
