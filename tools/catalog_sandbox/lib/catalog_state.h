#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "token_store.h"

namespace offerdesk::tools {

// What one request gets back: a status and a body (JSON unless said otherwise; null for none).
// Large bodies are shared, not copied, between the state and the answers in flight.
struct Answer {
  int status = 200;
  std::shared_ptr<const std::string> body;
};

// An answer of `status` with `value` as its body.
Answer JsonAnswer(int status, const nlohmann::ordered_json& value);
// An error answer in the console's form: {"status": N, "statusCode": N, "message": text}.
Answer ErrorAnswer(int status, const std::string& message);
// An answer with no body.
Answer EmptyAnswer(int status);
// JSON text of a value; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string Dump(const nlohmann::ordered_json& value);
// A request body as JSON; none when it is not JSON or nests deeper than any document the
// service takes (the parser recurses, so depth is checked first).
std::optional<nlohmann::ordered_json> ParseBody(std::string_view body);

// A service broker as the catalog keeps it.
struct Broker {
  std::string guid;
  std::string name;
  std::string url;
  std::string auth_username;
  std::string auth_password;
  nlohmann::ordered_json document;  // the document as last sent; other properties travel with it
  std::string creator_name;         // empty when a client, not a user, created it
  std::string creator_id;
  std::string creator_email;
  std::string creator_client;
  std::string org;
  std::string org_id;
  std::string created_at;
  std::string updated_at;

  // Records `user`, through the command line's client "cf", as the broker's creator and its
  // organisation as the owner.
  void CreatedBy(const SandboxUser& user);
};

// A public service offering, with the metadata and entity fields of the console's list.
struct Offering {
  std::string guid;
  std::string url;
  std::string created_at;
  std::string updated_at;
  std::string label;
  std::string provider;
  std::string description;
  std::string long_description;
  std::string version;
  std::string entity_url;
  std::string info_url;
  std::string documentation_url;
  std::string timeout;
  std::string unique_id;
  std::string service_broker_guid;
  std::string service_plans_url;
  std::vector<std::string> tags;
  std::vector<std::string> requirements;  // "requires"
  bool active = true;
  bool bindable = true;
  bool plan_updateable = false;
  nlohmann::ordered_json extra;         // set through the metadata request; null until then
  std::map<std::string, size_t> icons;  // icon size -> bytes uploaded
};

// The two forms a broker takes in answers: the console's and the provisioning catalog's.
enum class BrokerForm { kConsole, kProvisioning };

// The catalogue behind both back ends: brokers, offerings and the template registry, and the
// rules a real deployment applies to changes. Every operation takes the request's decoded
// names and raw body and returns the whole answer. Thread-safe: one mutex guards everything.
class CatalogState {
 public:
  CatalogState();

  // The seeded catalogue plus `generated` offerings named bench-service-00001 and on, and with
  // `hostile` a hostile partner's records (AddHostileRecords).
  void Seed(int generated, bool hostile = false);

  Answer FindBroker(BrokerForm form, const std::string& name) const;
  Answer CreateBroker(BrokerForm form, const SandboxUser& user, std::string_view body, bool no_billing);
  // `name` is the broker's current name; the console sends it in the body as "originalName"
  // (pass none), the provisioning catalog in the path.
  Answer UpdateBroker(BrokerForm form, const std::optional<std::string>& name, std::string_view body,
                      bool no_syndication, bool allow_rename);
  // The body holds {"name": percent-encoded name}; the provisioning catalog also names the
  // broker in the path (`name`), and the two must agree.
  Answer DeleteBroker(const std::optional<std::string>& name, std::string_view body);

  // The console's offering list; its text is built once per change of the offerings.
  Answer ListOfferings();
  Answer CreateOffering(std::string_view body);
  Answer UpdateOffering(const std::string& label, std::string_view body);
  Answer UpdateOfferingMetadata(const std::string& guid, std::string_view body, bool is_new);
  Answer DeleteOffering(const std::string& label);
  Answer UploadIcon(const std::string& guid, const std::string& size, std::string_view content_type,
                    std::string_view body);

  Answer TemplateRegistry() const;
  Answer RegisterTemplate(const std::string& id, std::string_view body);
  Answer DeregisterTemplate(const std::string& id);

  size_t offering_count() const;

 private:
  Broker* FindBrokerLocked(const std::string& name);
  Offering* FindOfferingByLabel(const std::string& label);
  Offering* FindOfferingByGuid(const std::string& guid);
  std::string NewGuid();
  std::shared_ptr<const std::string> OfferingListLocked();

  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  std::vector<Broker> brokers_;
  std::vector<Offering> offerings_;
  std::map<std::string, std::string> templates_;
  std::shared_ptr<const std::string> offering_list_;  // null after a change
};

// The current UTC time as the catalog writes time stamps: 2024-05-01T09:30:00Z.
std::string NowStamp();

}  // namespace offerdesk::tools
