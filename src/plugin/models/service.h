#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_decode.h"

// The records the catalog client decodes from the console API and the provisioning catalog.
// Plain data. Every record reads JSON the same way (common/json/json_decode.h): keys exactly as
// written here, an absent or null member keeps the field's empty value, unknown keys are ignored,
// and a member of the wrong JSON type fails the whole answer with the reader's type error.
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
// server's count: it only sizes the room set aside for the list.
struct ServiceOfferingsInfo {
  int32_t TotalResults = 0;                    // "total_results"
  std::vector<ServiceOfferingInfo> Resources;  // "resources"

  bool operator==(const ServiceOfferingsInfo&) const = default;
};

// A member read only for its type (common/json/json_decode.h).
template <class T>
using Checked = common::json::decode::Checked<T>;

// What the offering list shows of an offering: the members of ServiceOfferingMetadata and
// ServiceOfferingEntity, read in the same order, those the list does not show only checked for
// their type as they pass, so that a list fails with the error it fails with when read whole.
struct ServiceOfferingSummaryMetadata {
  Checked<std::string> Guid;
  Checked<std::string> Url;
  std::string Created;
  std::string Updated;

  bool operator==(const ServiceOfferingSummaryMetadata&) const = default;
};

struct ServiceOfferingSummaryEntity {
  std::string Label;
  std::string Provider;
  std::string Description;
  std::string LongDescription;
  std::string Version;
  Checked<std::string> Url;
  Checked<std::string> InfoUrl;
  Checked<std::string> DocumentUrl;
  Checked<std::string> Timeout;
  Checked<std::string> UniqueId;
  Checked<std::string> ServiceBrokerGuid;
  Checked<std::string> ServicePlansUrl;
  Checked<std::vector<std::string>> Tags;
  Checked<std::vector<std::string>> Requires;
  bool IsActive = false;
  bool IsBindable = false;
  bool IsPlanUpdateable = false;

  bool operator==(const ServiceOfferingSummaryEntity&) const = default;
};

struct ServiceOfferingSummary {
  ServiceOfferingSummaryMetadata Metadata;  // "metadata"
  ServiceOfferingSummaryEntity Entity;      // "entity"

  bool operator==(const ServiceOfferingSummary&) const = default;
};

// The answer to the offering list read one offering at a time, ServiceOfferingsInfo's members in
// its order: each offering (a ServiceOfferingInfo, or a ServiceOfferingSummary) goes to the sink
// of Resources as soon as it is read, and none is kept, however long the list.
template <class Offering>
struct ServiceOfferingStream {
  Checked<int32_t> TotalResults;                   // "total_results": sizes nothing here
  common::json::decode::Each<Offering> Resources;  // "resources"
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

// The members each record reads, in reading order: the one list the reader (json_decode.h) uses.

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

// An offering's metadata and entity, whole or as the list shows them: the same members.
template <class Metadata, class Visit>
void VisitOfferingMetadata(Metadata& record, Visit&& visit) {
  visit("guid", record.Guid);
  visit("url", record.Url);
  visit("created_at", record.Created);
  visit("updated_at", record.Updated);
}

template <class Visit>
void VisitFields(ServiceOfferingMetadata& record, Visit&& visit) {
  VisitOfferingMetadata(record, visit);
}

template <class Visit>
void VisitFields(ServiceOfferingSummaryMetadata& record, Visit&& visit) {
  VisitOfferingMetadata(record, visit);
}

template <class Entity, class Visit>
void VisitOfferingEntity(Entity& record, Visit&& visit) {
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
void VisitFields(ServiceOfferingEntity& record, Visit&& visit) {
  VisitOfferingEntity(record, visit);
}

template <class Visit>
void VisitFields(ServiceOfferingSummaryEntity& record, Visit&& visit) {
  VisitOfferingEntity(record, visit);
}

template <class Visit>
void VisitFields(ServiceOfferingInfo& record, Visit&& visit) {
  visit("metadata", record.Metadata);
  visit("entity", record.Entity);
}

template <class Visit>
void VisitFields(ServiceOfferingSummary& record, Visit&& visit) {
  visit("metadata", record.Metadata);
  visit("entity", record.Entity);
}

template <class Visit>
void VisitFields(ServiceOfferingsInfo& record, Visit&& visit) {
  visit("total_results", record.TotalResults);
  visit("resources", record.Resources);
}

template <class Offering, class Visit>
void VisitFields(ServiceOfferingStream<Offering>& record, Visit&& visit) {
  visit("total_results", record.TotalResults);
  visit("resources", record.Resources);
}

// The console gives the list's length before the list: room for it is set aside at once.
inline std::size_t ExpectedLength(const ServiceOfferingsInfo& record,
                                  const std::vector<ServiceOfferingInfo>&) {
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

static_assert(requires(const ServiceOfferingsInfo& record) { ExpectedLength(record, record.Resources); });

}  // namespace offerdesk::plugin::models
