#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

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
};

template <class Visit>
void VisitFields(ConsoleAPIError& record, Visit&& visit) {
  visit("status", record.Status);
  visit("statusCode", record.StatusCode);
  visit("message", record.Message);
}

// Read as the catalog's records are (models/json_decode.h): a text "message" is kept even when
// "status" or "statusCode" has the wrong type, whose mismatch is then thrown as the reader's
// type error.
void from_json(const nlohmann::json& value, ConsoleAPIError& record);

}  // namespace offerdesk::plugin::api
