/*
 * Turns a console API error body into the error value a failed request reports.
 */
#include "plugin/api/error.h"

#include "common/helpers/visible_text.h"

namespace offerdesk::plugin::api {

common::errors::Error ConsoleAPIError::AsError() const {
  return common::errors::Error(common::helpers::VisibleText(Message));
}

std::optional<common::errors::Error> ConsoleAPIError::Named() const {
  // An empty message names nothing, whatever the other members hold.
  if (Message.empty()) return std::nullopt;
  return AsError();
}

}  // namespace offerdesk::plugin::api
