// The Windows member of the local-time pair: the C runtime has no zone offset field, so the
// offset is worked out; it must follow the zone's daylight saving like the fields do.
#include <time.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/orrivan/net/http/local_time.h"
#include "support/scoped_env.h"

namespace offerdesk::common::http {
namespace {

// The C runtime's zone follows TZ while it is set.
class ZoneGuard {
 public:
  explicit ZoneGuard(const std::string& zone) {
    env_.emplace().Set("TZ", zone);
    ::_tzset();
  }
  ~ZoneGuard() {
    env_.reset();
    ::_tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  std::optional<offerdesk::testing::ScopedEnv> env_;
};

// The calendar fields, read back at the offset, are the moment itself.
void ExpectFieldsAndOffsetAgree(std::time_t moment) {
  const LocalTime local = ToLocalTime(moment);
  const long seconds_of_day = local.fields.tm_hour * 3600L + local.fields.tm_min * 60L + local.fields.tm_sec;
  const long utc_seconds_of_day = static_cast<long>(moment % 86400);
  EXPECT_EQ(((seconds_of_day - local.offset_seconds) % 86400 + 86400) % 86400, utc_seconds_of_day) << moment;
}

TEST(LocalTimeWindowsTest, OffsetIsTheZonesAndAgreesWithTheFields) {
  ZoneGuard zone("EST5EDT");
  const LocalTime winter = ToLocalTime(1700000000);  // 2023-11-14 22:13:20 UTC, standard time
  EXPECT_EQ(winter.offset_seconds, -5 * 3600);
  EXPECT_EQ(winter.fields.tm_hour, 17);
  EXPECT_EQ(winter.fields.tm_mday, 14);
  // In summer time (where the C runtime applies it) the offset moves with the fields.
  ExpectFieldsAndOffsetAgree(1690000000);  // 2023-07-22 04:26:40 UTC
  ExpectFieldsAndOffsetAgree(1700000000);
}

TEST(LocalTimeWindowsTest, ZoneEastOfUtcHasAPositiveOffset) {
  ZoneGuard zone("JST-9");
  const LocalTime local = ToLocalTime(1700000000);
  EXPECT_EQ(local.offset_seconds, 9 * 3600);
  EXPECT_EQ(local.fields.tm_hour, 7);
  EXPECT_EQ(local.fields.tm_mday, 15);
}

}  // namespace
}  // namespace offerdesk::common::http
