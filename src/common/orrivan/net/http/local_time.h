#pragma once

#include <ctime>

namespace offerdesk::common::http {

// A moment in the local time zone: the calendar fields and the zone's offset east of UTC in
// seconds, daylight saving included. Each platform has its own way to ask for both.
struct LocalTime {
  std::tm fields{};
  long offset_seconds = 0;
};

LocalTime ToLocalTime(std::time_t time);

}  // namespace offerdesk::common::http
