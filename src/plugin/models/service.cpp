#include "plugin/models/service.h"

#include "plugin/models/json_decode.h"

namespace offerdesk::plugin::models {
namespace decode {

// The records, each read member by member. Member() finds these through the Location argument,
// so nested records read with the same rules and their errors carry the full path.

void Read(const nlohmann::json& value, const Location& at, Created& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "user_name", at, record.UserName);
  Member(value, "user_id", at, record.UserId);
  Member(value, "client_id", at, record.ClientId);
}

void Read(const nlohmann::json& value, const Location& at, ServiceBrokerInfo& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "broker_exists", at, record.Exists);
  Member(value, "creatorId", at, record.CreatorID);
  Member(value, "username", at, record.CreatorName);
  Member(value, "owningOrg", at, record.Organization);
  Member(value, "broker_url", at, record.URL);
  Member(value, "auth_username", at, record.AuthUsername);
  Member(value, "auth_password", at, record.AuthPassword);
  Member(value, "warnings", at, record.Warnings);
  Member(value, "created_by", at, record.CreatedBy);
  Member(value, "owningOrganization", at, record.OrgName);
  Member(value, "owningOrgId", at, record.OrgId);
}

void Read(const nlohmann::json& value, const Location& at, ServiceOfferingMetadata& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "guid", at, record.Guid);
  Member(value, "url", at, record.Url);
  Member(value, "created_at", at, record.Created);
  Member(value, "updated_at", at, record.Updated);
}

void Read(const nlohmann::json& value, const Location& at, ServiceOfferingEntity& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "label", at, record.Label);
  Member(value, "provider", at, record.Provider);
  Member(value, "description", at, record.Description);
  Member(value, "long_description", at, record.LongDescription);
  Member(value, "version", at, record.Version);
  Member(value, "url", at, record.Url);
  Member(value, "info_url", at, record.InfoUrl);
  Member(value, "documentation_url", at, record.DocumentUrl);
  Member(value, "timeout", at, record.Timeout);
  Member(value, "unique_id", at, record.UniqueId);
  Member(value, "service_broker_guid", at, record.ServiceBrokerGuid);
  Member(value, "service_plans_url", at, record.ServicePlansUrl);
  Member(value, "tags", at, record.Tags);
  Member(value, "requires", at, record.Requires);
  Member(value, "active", at, record.IsActive);
  Member(value, "bindable", at, record.IsBindable);
  Member(value, "plan_updateable", at, record.IsPlanUpdateable);
}

void Read(const nlohmann::json& value, const Location& at, ServiceOfferingInfo& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "metadata", at, record.Metadata);
  Member(value, "entity", at, record.Entity);
}

void Read(const nlohmann::json& value, const Location& at, std::vector<ServiceOfferingInfo>& out) {
  if (value.is_null()) return;
  if (!value.is_array()) TypeMismatch(value, at, "array");
  // Built in place: a list of ten thousand offerings is read once, element by element.
  std::vector<ServiceOfferingInfo> offerings(value.size());
  for (std::size_t i = 0; i < offerings.size(); ++i) Read(value[i], at.Element(i), offerings[i]);
  out = std::move(offerings);
}

void Read(const nlohmann::json& value, const Location& at, ServiceOfferingsInfo& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "total_results", at, record.TotalResults);
  Member(value, "resources", at, record.Resources);
}

void Read(const nlohmann::json& value, const Location& at, SupportsMatrix& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "service_broker_cli", at, record.ServiceBrokerCli);
}

void Read(const nlohmann::json& value, const Location& at, BSSInfo& record) {
  if (value.is_null()) return;
  RequireObject(value, at);
  Member(value, "supports", at, record.Supports);
}

}  // namespace decode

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

}  // namespace offerdesk::plugin::models
