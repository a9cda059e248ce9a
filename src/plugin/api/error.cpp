#include "plugin/api/error.h"

#include "common/helpers/visible_text.h"
#include "plugin/models/json_decode.h"

namespace offerdesk::plugin::api {

common::errors::Error ConsoleAPIError::AsError() const {
  return common::errors::Error(common::helpers::VisibleText(Message));
}

void from_json(const nlohmann::json& value, ConsoleAPIError& record) {
  models::decode::FromJson(value, record);
}

}  // namespace offerdesk::plugin::api
