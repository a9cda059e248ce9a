/*
 * Pins the message text and Kind that each shared error constructor produces.
 */
#include "common/orrivan/errors/shared_errors.h"

#include <gtest/gtest.h>

namespace offerdesk::common::errors {
namespace {

TEST(SharedErrorsTest, TextsAndKinds) {
  struct Case {
    Error error;
    Kind kind;
    const char* message;
  };
  // InvalidTokenError and ServerError add a fixed prefix, ModelNotFoundError joins type and name,
  // and NotAuthenticatedError keeps its text as given.
  for (const Case& c : {
           Case{InvalidTokenError("Token has expired"), Kind::kInvalidToken,
                "Invalid auth token: Token has expired"},
           Case{ServerError(503, "down"), Kind::kServerError,
                "Error response from server. StatusCode: 503; description: down"},
           Case{ModelNotFoundError("Space", "dev"), Kind::kModelNotFound, "Space dev not found"},
           Case{NotAuthenticatedError("not logged in"), Kind::kNotAuthenticated, "not logged in"},
       }) {
    EXPECT_EQ(c.error.GetKind(), c.kind);
    EXPECT_EQ(c.error.Message(), c.message);
  }
  // The status code is also kept apart from the message.
  EXPECT_EQ(ServerError(503, "down").Status(), 503);
}

}  // namespace
}  // namespace offerdesk::common::errors
