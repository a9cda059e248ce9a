#include "plugin/models/service.h"

#include "plugin/models/json_decode.h"
#include "plugin/models/json_stream_decode.h"

namespace offerdesk::plugin::models {

// The members each record reads, in reading order: the one list both ways of reading use.

template <class Visit>
void VisitFields(Created& record, Visit&& visit) {
  visit("user_name", record.UserName);
  visit("user_id", record.UserId);
  visit("client_id", record.ClientId);
}

template <class Visit>
void VisitFields(ServiceBrokerInfo& record, Visit&& visit) {
  visit("broker_exists", record.Exists);
  visit("creatorId", record.CreatorID);
  visit("username", record.CreatorName);
  visit("owningOrg", record.Organization);
  visit("broker_url", record.URL);
  visit("auth_username", record.AuthUsername);
  visit("auth_password", record.AuthPassword);
  visit("warnings", record.Warnings);
  visit("created_by", record.CreatedBy);
  visit("owningOrganization", record.OrgName);
  visit("owningOrgId", record.OrgId);
}

template <class Visit>
void VisitFields(ServiceOfferingMetadata& record, Visit&& visit) {
  visit("guid", record.Guid);
  visit("url", record.Url);
  visit("created_at", record.Created);
  visit("updated_at", record.Updated);
}

template <class Visit>
void VisitFields(ServiceOfferingEntity& record, Visit&& visit) {
  visit("label", record.Label);
  visit("provider", record.Provider);
  visit("description", record.Description);
  visit("long_description", record.LongDescription);
  visit("version", record.Version);
  visit("url", record.Url);
  visit("info_url", record.InfoUrl);
  visit("documentation_url", record.DocumentUrl);
  visit("timeout", record.Timeout);
  visit("unique_id", record.UniqueId);
  visit("service_broker_guid", record.ServiceBrokerGuid);
  visit("service_plans_url", record.ServicePlansUrl);
  visit("tags", record.Tags);
  visit("requires", record.Requires);
  visit("active", record.IsActive);
  visit("bindable", record.IsBindable);
  visit("plan_updateable", record.IsPlanUpdateable);
}

template <class Visit>
void VisitFields(ServiceOfferingInfo& record, Visit&& visit) {
  visit("metadata", record.Metadata);
  visit("entity", record.Entity);
}

template <class Visit>
void VisitFields(ServiceOfferingsInfo& record, Visit&& visit) {
  visit("total_results", record.TotalResults);
  visit("resources", record.Resources);
}

// The console gives the list's length before the list.
std::size_t ExpectedLength(const ServiceOfferingsInfo& record, const std::vector<ServiceOfferingInfo>&) {
  return record.TotalResults > 0 ? static_cast<std::size_t>(record.TotalResults) : 0;
}

template <class Visit>
void VisitFields(SupportsMatrix& record, Visit&& visit) {
  visit("service_broker_cli", record.ServiceBrokerCli);
}

template <class Visit>
void VisitFields(BSSInfo& record, Visit&& visit) {
  visit("supports", record.Supports);
}

void from_json(const nlohmann::json& value, Created& record) { decode::Read(value, {}, record); }
void from_json(const nlohmann::json& value, ServiceBrokerInfo& record) { decode::Read(value, {}, record); }
void from_json(const nlohmann::json& value, ServiceOfferingMetadata& record) {
  decode::Read(value, {}, record);
}
void from_json(const nlohmann::json& value, ServiceOfferingEntity& record) {
  decode::Read(value, {}, record);
}
void from_json(const nlohmann::json& value, ServiceOfferingInfo& record) { decode::Read(value, {}, record); }
void from_json(const nlohmann::json& value, ServiceOfferingsInfo& record) { decode::Read(value, {}, record); }
void from_json(const nlohmann::json& value, SupportsMatrix& record) { decode::Read(value, {}, record); }
void from_json(const nlohmann::json& value, BSSInfo& record) { decode::Read(value, {}, record); }

void DecodeTemplateRegistries(const nlohmann::json& value, TemplateRegistries& out) {
  decode::Read(value, {}, out);
}

std::unique_ptr<common::rest::StreamDecoder> NewStreamDecoder(ServiceOfferingsInfo& record) {
  return decode::NewStreamReader(decode::ShapeOf<ServiceOfferingsInfo>(), &record);
}

}  // namespace offerdesk::plugin::models
