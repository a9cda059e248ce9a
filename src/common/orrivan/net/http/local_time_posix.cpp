/*
 * Fills the calendar fields with localtime_r and reads the zone offset from tm_gmtoff.
 */
#include "common/orrivan/net/http/local_time.h"

namespace offerdesk::common::http {

LocalTime ToLocalTime(std::time_t time) {
  LocalTime local;
  localtime_r(&time, &local.fields);
  local.offset_seconds = local.fields.tm_gmtoff;
  return local;
}

}  // namespace offerdesk::common::http
