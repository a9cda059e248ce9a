#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/net/http/rest/stream_decoder.h"

// The records the catalog client decodes from the console API and the provisioning catalog.
// Plain data. Every record reads JSON the same way (json_decode.h): keys exactly as written
// here, an absent or null member keeps the field's empty value, unknown keys are ignored, and
// a member of the wrong JSON type fails the whole answer with the reader's type error.
namespace offerdesk::plugin::models {

// Who created a broker, as the provisioning catalog tells it.
struct Created {
  std::string UserName;  // "user_name"
  std::string UserId;    // "user_id"
  std::string ClientId;  // "client_id"; shown as the creator when UserName is empty

  bool operator==(const Created&) const = default;
};

// A broker as the find, create and update requests of either back end return it. The console
// API fills Exists, CreatorID and Organization; the provisioning catalog CreatedBy, OrgName and
// OrgId.
struct ServiceBrokerInfo {
  bool Exists = false;                // "broker_exists"
  std::string CreatorID;              // "creatorId"
  std::string CreatorName;            // "username"
  std::string Organization;           // "owningOrg"
  std::string URL;                    // "broker_url"
  std::string AuthUsername;           // "auth_username"
  std::string AuthPassword;           // "auth_password"; never printed
  std::vector<std::string> Warnings;  // "warnings" of a create or update
  Created CreatedBy;                  // "created_by"
  std::string OrgName;                // "owningOrganization"
  std::string OrgId;                  // "owningOrgId"

  bool operator==(const ServiceBrokerInfo&) const = default;
};

struct ServiceOfferingMetadata {
  std::string Guid;     // "guid"
  std::string Url;      // "url"
  std::string Created;  // "created_at", the server's text
  std::string Updated;  // "updated_at", the server's text

  bool operator==(const ServiceOfferingMetadata&) const = default;
};

// In the order the offering commands print the fields.
struct ServiceOfferingEntity {
  std::string Label;                  // "label": the user-facing name, key of the lookup
  std::string Provider;               // "provider"
  std::string Description;            // "description"
  std::string LongDescription;        // "long_description"
  std::string Version;                // "version"
  std::string Url;                    // "url"
  std::string InfoUrl;                // "info_url"
  std::string DocumentUrl;            // "documentation_url"
  std::string Timeout;                // "timeout": text, not a number
  std::string UniqueId;               // "unique_id"
  std::string ServiceBrokerGuid;      // "service_broker_guid"
  std::string ServicePlansUrl;        // "service_plans_url"
  std::vector<std::string> Tags;      // "tags"
  std::vector<std::string> Requires;  // "requires"
  bool IsActive = false;              // "active"
  bool IsBindable = false;            // "bindable"
  bool IsPlanUpdateable = false;      // "plan_updateable"

  bool operator==(const ServiceOfferingEntity&) const = default;
};

// One service offering; also the answer to offering create and update.
struct ServiceOfferingInfo {
  ServiceOfferingMetadata Metadata;  // "metadata"
  ServiceOfferingEntity Entity;      // "entity"

  bool operator==(const ServiceOfferingInfo&) const = default;
};

// The answer to the offering list: the whole list in server order. TotalResults is the
// server's count, used for nothing.
struct ServiceOfferingsInfo {
  int32_t TotalResults = 0;                    // "total_results"
  std::vector<ServiceOfferingInfo> Resources;  // "resources"

  bool operator==(const ServiceOfferingsInfo&) const = default;
};

struct SupportsMatrix {
  bool ServiceBrokerCli = false;  // "service_broker_cli": only a literal true enables the back end

  bool operator==(const SupportsMatrix&) const = default;
};

// The provisioning catalog's information record.
struct BSSInfo {
  SupportsMatrix Supports;  // "supports"

  bool operator==(const BSSInfo&) const = default;
};

// The template registry answer: template ID to metadata URL.
using TemplateRegistries = std::map<std::string, std::string>;

void from_json(const nlohmann::json& value, Created& record);
void from_json(const nlohmann::json& value, ServiceBrokerInfo& record);
void from_json(const nlohmann::json& value, ServiceOfferingMetadata& record);
void from_json(const nlohmann::json& value, ServiceOfferingEntity& record);
void from_json(const nlohmann::json& value, ServiceOfferingInfo& record);
void from_json(const nlohmann::json& value, ServiceOfferingsInfo& record);
void from_json(const nlohmann::json& value, SupportsMatrix& record);
void from_json(const nlohmann::json& value, BSSInfo& record);

// The template registry: an object of texts (a null value is the empty text). Not a record, so
// not a from_json: nlohmann's own reading of maps would refuse a null value.
void DecodeTemplateRegistries(const nlohmann::json& value, TemplateRegistries& out);

// Reads the offering list straight into `record` while its text is parsed, without building the
// JSON value first (the list can be many megabytes): the same fields, rules and error texts as
// from_json on the parsed value. Borrowed by the REST client for one answer.
std::unique_ptr<common::rest::StreamDecoder> NewStreamDecoder(ServiceOfferingsInfo& record);

}  // namespace offerdesk::plugin::models
