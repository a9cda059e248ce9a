/*
 * Gives each catalog record the from_json hook that nlohmann::json's conversions find by
 * argument-dependent lookup. Each hook forwards to the shared decode::FromJson. The offering list
 * also gets a streaming decoder for answers read without building the whole value first.
 */
#include "plugin/models/service.h"

#include "plugin/models/json_decode.h"

namespace offerdesk::plugin::models {

void from_json(const nlohmann::json& value, Created& record) { decode::FromJson(value, record); }
void from_json(const nlohmann::json& value, ServiceBrokerInfo& record) { decode::FromJson(value, record); }
void from_json(const nlohmann::json& value, ServiceOfferingMetadata& record) {
  decode::FromJson(value, record);
}
void from_json(const nlohmann::json& value, ServiceOfferingEntity& record) {
  decode::FromJson(value, record);
}
void from_json(const nlohmann::json& value, ServiceOfferingInfo& record) { decode::FromJson(value, record); }
void from_json(const nlohmann::json& value, ServiceOfferingsInfo& record) { decode::FromJson(value, record); }
void from_json(const nlohmann::json& value, SupportsMatrix& record) { decode::FromJson(value, record); }
void from_json(const nlohmann::json& value, BSSInfo& record) { decode::FromJson(value, record); }

// TemplateRegistries is an alias of std::map, whose lookup searches std rather than this
// namespace, so it gets a named decoder instead of a from_json.
void DecodeTemplateRegistries(const nlohmann::json& value, TemplateRegistries& out) {
  decode::FromJson(value, out);
}

std::unique_ptr<common::json::StreamDecoder> NewStreamDecoder(ServiceOfferingsInfo& record) {
  return decode::NewStreamDecoder(record);
}

}  // namespace offerdesk::plugin::models
