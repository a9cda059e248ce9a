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

TEST(LocalTimeWindowsTest, OffsetFollowsTheZoneAndItsSummerTime) {
  ZoneGuard zone("EST5EDT");
  struct Case {
    std::time_t moment;
    long offset;
    int hour;
    int day;
  };
  const Case cases[] = {
      {1700000000, -5 * 3600, 17, 14},  // 2023-11-14 22:13:20 UTC, standard time
      {1690000000, -4 * 3600, 0, 22},   // 2023-07-22 04:26:40 UTC, summer time
  };
  for (const Case& c : cases) {
    const LocalTime local = ToLocalTime(c.moment);
    EXPECT_EQ(local.offset_seconds, c.offset) << c.moment;
    EXPECT_EQ(local.fields.tm_hour, c.hour) << c.moment;
    EXPECT_EQ(local.fields.tm_mday, c.day) << c.moment;
  }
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
