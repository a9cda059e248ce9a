#include "common/orrivan/configuration/core_config/token_claims.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::configuration {
namespace {

// Payload {"user_name":"ann","email":"ann@example.com","user_id":"u-1"}, base64 without padding.
constexpr char kPayload[] =
    "eyJ1c2VyX25hbWUiOiJhbm4iLCJlbWFpbCI6ImFubkBleGFtcGxlLmNvbSIsInVzZXJfaWQiOiJ1LTEifQ";

TEST(TokenClaimsTest, DecodesTheUserValues) {
  const TokenClaims ann{"ann", "ann@example.com", "u-1"};
  struct Case {
    std::string token;
    TokenClaims want;
  };
  const std::vector<Case> cases = {
      {std::string("bearer hdr.") + kPayload + ".sig", ann},
      {std::string("bearer hdr.") + kPayload + ".sig.extra", ann},
      // Token payloads are base64url: '-' and '_' stand where the standard alphabet has '+'
      // and '/'. {"user_name":"a?\?>"}, its length leaving 3 after division by 4 (one "=").
      {"bearer h.eyJ1c2VyX25hbWUiOiJhPz8-In0.s", {"a?\?>", "", ""}},
      {"bearer h.eyJ1c2VyX25hbWUiOiI_Pz8ifQ.s", {"???", "", ""}},
      {"bearer h.eyJ1c2VyX25hbWUiOiI/Pz8ifQ.s", {"???", "", ""}},
      // {"email":"ee"}, one "=" restored; {"email":"e"}, two.
      {"bearer h.eyJlbWFpbCI6ImVlIn0.s", {"", "ee", ""}},
      {"bearer h.eyJlbWFpbCI6ImUifQ.s", {"", "e", ""}},
      // No padding needed.
      {"bearer h.eyJ1c2VyX2lkIjoieCJ9.s", {"", "", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTokenClaims(c.token), c.want) << c.token;
}

TEST(TokenClaimsTest, AnyFailureGivesEmptyValues) {
  const std::string cases[] = {
      "",
      std::string("hdr.") + kPayload + ".sig",          // no blank
      std::string("bearer hdr.") + kPayload,            // two segments
      std::string("bearer  hdr.") + kPayload + ".sig",  // the second piece is empty
      "bearer h.e$J1.s",                                // not base64
      "bearer h.eyJ1c2VyX25hbWUiOiJhbm4i.s",            // not a whole JSON object
      "bearer h.WzFd.s",                                // [1]
      "bearer h.eyJ1c2VyX25hbWUiOjF9.s",                // {"user_name":1}
      "bearer h.e.s",                                   // length leaving 1
  };
  for (const auto& token : cases) EXPECT_EQ(DecodeTokenClaims(token), TokenClaims{}) << token;
}

}  // namespace
}  // namespace offerdesk::common::configuration
