#pragma once

#include <string>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::errors {

// The error values the service clients share. Each returns an Error of its own kind, so callers
// test `error.GetKind()` (or `Is`) and never the text. A server's words in a text have their
// controls made visible (helpers::VisibleText); Detail() keeps them as they came.

// "Invalid auth token: <description>": the authorisation server refused the refresh token.
// Kind kInvalidToken; the description is in Detail().
Error InvalidTokenError(const std::string& Description);

// "Error response from server. StatusCode: <status>; description: <description>". Kind
// kServerError; the status is in Status(), the description in Detail().
Error ServerError(int StatusCode, const std::string& Description);

// "<type> <name> not found". Kind kModelNotFound; the name is in Detail().
Error ModelNotFoundError(const std::string& ModelType, const std::string& ModelName);

// The message alone. Kind kNotAuthenticated.
Error NotAuthenticatedError(const std::string& message);

}  // namespace offerdesk::common::errors
