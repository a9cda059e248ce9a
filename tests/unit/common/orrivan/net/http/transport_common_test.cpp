#include "common/orrivan/net/http/transport_common.h"

#include <string>

#include <gtest/gtest.h>

namespace offerdesk::common::http {
namespace {

// A body fed piece by piece never holds a buffer larger than the limit, whatever the pieces and
// whatever room a Content-Length set aside first, and takes the limit exactly; one byte more is
// refused and leaves the body as it was.
TEST(TransportCommonTest, ABodyGrowsUpToItsLimitAndNoFurther) {
  constexpr std::size_t kLimit = 1000000;  // not a power of two: doubling overshoots it
  struct Case {
    std::size_t piece;
    const char* content_length;  // announced before the body; "" for none
  };
  const Case cases[] = {
      {1000, ""}, {4096, ""}, {65536, ""}, {kLimit, ""}, {4096, "999000"}, {4096, "600000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.piece) + " bytes at a time after Content-Length " + c.content_length);
    std::string body;
    ReserveBody(body, c.content_length);
    const std::string bytes(c.piece, 'x');
    while (body.size() < kLimit) {
      const std::size_t n = std::min(c.piece, kLimit - body.size());
      ASSERT_TRUE(MakeRoomForBody(body, n, kLimit));
      body.append(bytes, 0, n);
      ASSERT_LE(body.capacity(), kLimit);
    }
    EXPECT_EQ(body.size(), kLimit);
    EXPECT_FALSE(MakeRoomForBody(body, 1, kLimit));
    EXPECT_EQ(body, std::string(kLimit, 'x'));
  }
}

// A Content-Length is held to the limit when it is a number, of however many digits.
TEST(TransportCommonTest, AContentLengthAnnouncesMoreThanTheLimitOnlyAsANumber) {
  struct Case {
    const char* length;
    bool more;
  };
  const Case cases[] = {
      {"1048576", false},
      {"1048577", true},
      {"8589934592", true},
      {"000000000000000000000000001048576", false},  // leading zeros change nothing
      {"184467440737095516160000", true},            // more than 64 bits hold
      {"", false},
      {"-1", false},
      {"1e9", false},
      {" 99999999", false},
      {"99999999, 99999999", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnnouncesMoreThan(c.length, 1024 * 1024), c.more) << '"' << c.length << '"';
  }
}

}  // namespace
}  // namespace offerdesk::common::http
