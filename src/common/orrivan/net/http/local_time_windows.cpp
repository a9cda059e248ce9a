#include <time.h>

#include "common/orrivan/net/http/local_time.h"

namespace offerdesk::common::http {

// The C runtime has no tm_gmtoff: the offset is the local fields read back as if they were UTC,
// minus the moment itself.
LocalTime ToLocalTime(std::time_t time) {
  LocalTime local;
  if (::localtime_s(&local.fields, &time) != 0) return local;
  std::tm copy = local.fields;
  const std::time_t as_utc = ::_mkgmtime(&copy);
  if (as_utc != static_cast<std::time_t>(-1)) local.offset_seconds = static_cast<long>(as_utc - time);
  return local;
}

}  // namespace offerdesk::common::http
