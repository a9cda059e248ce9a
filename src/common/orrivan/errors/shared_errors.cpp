/*
 * Builds the errors shared by the service clients. Each sets its own Kind and stores the server's
 * words or the model name unchanged in Detail.
 */
#include "common/orrivan/errors/shared_errors.h"

#include "common/helpers/visible_text.h"

namespace offerdesk::common::errors {

Error InvalidTokenError(const std::string& Description) {
  Error error(Kind::kInvalidToken, "Invalid auth token: " + helpers::VisibleText(Description));
  error.WithDetail(Description);
  return error;
}

Error ServerError(int StatusCode, const std::string& Description) {
  Error error(Kind::kServerError, "Error response from server. StatusCode: " + std::to_string(StatusCode) +
                                      "; description: " + helpers::VisibleText(Description));
  // WithStatus returns the same error by reference, so WithDetail is chained onto it.
  // ServerError(404, "gone") has Status() 404 and Detail() "gone".
  error.WithStatus(StatusCode).WithDetail(Description);
  return error;
}

Error ModelNotFoundError(const std::string& ModelType, const std::string& ModelName) {
  // Unlike the other two texts, this one does not pass through VisibleText, so the type and name
  // appear exactly as given.
  Error error(Kind::kModelNotFound, ModelType + " " + ModelName + " not found");
  error.WithDetail(ModelName);
  return error;
}

Error NotAuthenticatedError(const std::string& message) { return Error(Kind::kNotAuthenticated, message); }

}  // namespace offerdesk::common::errors
