#include "plugin/api/error.h"

#include <exception>

#include "plugin/models/json_decode.h"

namespace offerdesk::plugin::api {

common::errors::Error ConsoleAPIError::AsError() const { return common::errors::Error(Message); }

void from_json(const nlohmann::json& value, ConsoleAPIError& record) {
  namespace decode = models::decode;
  if (value.is_null()) return;
  const decode::Location root;
  decode::RequireObject(value, root);
  std::exception_ptr first;
  const auto member = [&](const char* key, auto& field) {
    try {
      decode::Member(value, key, root, field);
    } catch (const nlohmann::json::exception&) {
      if (!first) first = std::current_exception();
    }
  };
  member("status", record.Status);
  member("statusCode", record.StatusCode);
  member("message", record.Message);
  if (first) std::rethrow_exception(first);
}

}  // namespace offerdesk::plugin::api
