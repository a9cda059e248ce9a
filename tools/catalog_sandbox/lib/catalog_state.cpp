/*
 * Keeps the sandbox's in-memory catalogue of brokers, offerings and templates behind one mutex and
 * turns each console or provisioning request into an Answer: a status plus a shared, already
 * serialized body. Request bodies go through ParseBody, then through checks that return the first
 * problem as a 400 message, and only then is the lock taken to look for conflicts and change the
 * vectors. One table of member pointers both writes offering JSON and reads offering bodies. The
 * full offering list is cached as one string, and every method that changes offerings resets that
 * cache so that the next list request rebuilds it.
 */
#include "catalog_state.h"

#include <algorithm>
#include <ctime>

#include "common/orrivan/net/http/percent_encoding.h"
#include "seed_catalog.h"

namespace offerdesk::tools {

using Json = nlohmann::ordered_json;

// Writes compact output and keeps non-ASCII as is; invalid UTF-8 in a stored string is replaced
// instead of making dump throw, so an odd value can still be listed.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void Broker::CreatedBy(const SandboxUser& user) {
  creator_name = user.name;
  creator_id = user.id;
  creator_email = user.email;
  // The creator's client ID is always this fixed text; the other five fields come from the user.
  creator_client = "cf";
  org = user.org;
  org_id = user.org_id;
}

Answer JsonAnswer(int status, const Json& value) {
  return Answer{status, std::make_shared<const std::string>(Dump(value))};
}

Answer ErrorAnswer(int status, const std::string& message) {
  // The status is written twice, e.g. 404 gives {"status":404,"statusCode":404,"message":...}.
  return JsonAnswer(status, Json{{"status", status}, {"statusCode", status}, {"message", message}});
}

// A null body pointer stands for an answer without a body, as the 201 and 204 answers below use.
Answer EmptyAnswer(int status) { return Answer{status, nullptr}; }

// Returns nullopt both for text that is not JSON and for nesting deeper than kMaxDepth; the depth
// scan runs first, so the recursive parser never sees a deeply nested document.
std::optional<Json> ParseBody(std::string_view body) {
  // No document the service takes nests deeper than a few levels.
  constexpr int kMaxDepth = 64;
  int depth = 0;
  bool in_string = false;
  // Brackets count only outside strings, and a backslash skips the next character, so in "a\"["
  // the escaped quote does not end the string and the bracket is not counted; 65 '[' in a row
  // return nullopt at the 65th.
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return std::nullopt;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // With exceptions off, bad input, an empty body included, gives a discarded value instead of a
  // throw.
  Json value = Json::parse(body.begin(), body.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string NowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r fills a tm the caller owns, so concurrent calls share no static buffer; the stamp is
  // UTC to the whole second, so two changes in one second carry the same stamp.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

namespace {

// ---- Offerings: one table of fields drives the list's JSON and the checks of a sent body.

struct TextField {
  const char* key;
  // A member pointer lets one table entry both read a field into JSON and write it from a body.
  std::string Offering::*member;
};
struct ListField {
  const char* key;
  std::vector<std::string> Offering::*member;
};
struct BoolField {
  const char* key;
  bool Offering::*member;
};

// In the order the console writes them.
constexpr TextField kTextFields[] = {
    {"label", &Offering::label},
    {"provider", &Offering::provider},
    {"description", &Offering::description},
    {"long_description", &Offering::long_description},
    {"version", &Offering::version},
    {"url", &Offering::entity_url},
    {"info_url", &Offering::info_url},
    {"documentation_url", &Offering::documentation_url},
    {"timeout", &Offering::timeout},
    {"unique_id", &Offering::unique_id},
    {"service_broker_guid", &Offering::service_broker_guid},
    {"service_plans_url", &Offering::service_plans_url},
};
// The JSON key "requires" maps to the member requirements.
constexpr ListField kListFields[] = {{"tags", &Offering::tags}, {"requires", &Offering::requirements}};
constexpr BoolField kBoolFields[] = {{"active", &Offering::active},
                                     {"bindable", &Offering::bindable},
                                     {"plan_updateable", &Offering::plan_updateable}};

Json OfferingJson(const Offering& offering) {
  Json entity = Json::object();
  // Keys go in table order and ordered_json keeps that order: text fields, then lists, then
  // booleans. The table's "url" is entity_url; the offering's own url goes under metadata.
  for (const TextField& f : kTextFields) entity[f.key] = offering.*f.member;
  for (const ListField& f : kListFields) entity[f.key] = offering.*f.member;
  for (const BoolField& f : kBoolFields) entity[f.key] = offering.*f.member;
  // Free-form metadata travels as JSON text, as the platform keeps it.
  if (!offering.extra.is_null()) entity["extra"] = Dump(offering.extra);
  return Json{{"metadata",
               {{"guid", offering.guid},
                {"url", offering.url},
                {"created_at", offering.created_at},
                {"updated_at", offering.updated_at}}},
              {"entity", std::move(entity)}};
}

// Copies the fields a body sets onto `offering`; the body is the entity itself or an object
// holding it under "entity". Returns the first problem found, if any.
std::optional<std::string> ApplyOfferingBody(const Json& body, Offering& offering) {
  // Absent or null keys leave a field as it was. Fields are written as they are checked, so an
  // error can leave earlier fields changed; the callers pass a fresh or copied Offering and drop
  // it on error.
  if (!body.is_object()) return "The service offering must be a JSON object.";
  // An "entity" that is not an object is ignored and the body itself is read, so
  // {"entity":5,"label":"x"} sets the label to x.
  const Json& fields = body.contains("entity") && body["entity"].is_object() ? body["entity"] : body;
  for (const TextField& f : kTextFields) {
    if (!fields.contains(f.key) || fields[f.key].is_null()) continue;
    if (!fields[f.key].is_string()) return std::string("\"") + f.key + "\" must be a string.";
    offering.*f.member = fields[f.key].get<std::string>();
  }
  for (const ListField& f : kListFields) {
    if (!fields.contains(f.key) || fields[f.key].is_null()) continue;
    const Json& list = fields[f.key];
    // An empty array passes and clears the list.
    if (!list.is_array() ||
        !std::all_of(list.begin(), list.end(), [](const Json& v) { return v.is_string(); }))
      return std::string("\"") + f.key + "\" must be an array of strings.";
    offering.*f.member = list.get<std::vector<std::string>>();
  }
  for (const BoolField& f : kBoolFields) {
    if (!fields.contains(f.key) || fields[f.key].is_null()) continue;
    if (!fields[f.key].is_boolean()) return std::string("\"") + f.key + "\" must be true or false.";
    offering.*f.member = fields[f.key].get<bool>();
  }
  return std::nullopt;
}

Answer OfferingNotFound(const std::string& what) {
  return ErrorAnswer(404, "Service offering '" + what + "' was not found.");
}

// ---- Brokers.

Json ConsoleBrokerJson(const Broker& broker) {
  // The console form reports the creator's email under "creatorId" and always says broker_exists
  // true; FindBroker's console answer for an unknown name carries only broker_exists false.
  return Json{{"broker_exists", true},
              {"name", broker.name},
              {"guid", broker.guid},
              {"creatorId", broker.creator_email},
              {"username", broker.creator_name},
              {"owningOrg", broker.org},
              {"broker_url", broker.url},
              {"auth_username", broker.auth_username},
              {"auth_password", broker.auth_password},
              {"created_at", broker.created_at},
              {"updated_at", broker.updated_at}};
}

// The provisioning form nests the creator's name, ID and client under "created_by" and adds the
// organisation's ID.
Json ProvisioningBrokerJson(const Broker& broker) {
  return Json{{"name", broker.name},
              {"guid", broker.guid},
              {"broker_url", broker.url},
              {"auth_username", broker.auth_username},
              {"auth_password", broker.auth_password},
              {"created_by",
               {{"user_name", broker.creator_name},
                {"user_id", broker.creator_id},
                {"client_id", broker.creator_client}}},
              {"owningOrganization", broker.org},
              {"owningOrgId", broker.org_id},
              {"created_at", broker.created_at},
              {"updated_at", broker.updated_at}};
}

Json BrokerJson(BrokerForm form, const Broker& broker) {
  return form == BrokerForm::kConsole ? ConsoleBrokerJson(broker) : ProvisioningBrokerJson(broker);
}

Answer BrokerNotFound(const std::string& name) {
  return ErrorAnswer(404, "Service broker '" + name + "' was not found.");
}

bool IsWebUrl(const std::string& text) {
  return (text.starts_with("https://") && text.size() > 8) ||
         (text.starts_with("http://") && text.size() > 7);
}

bool IsBlank(const std::string& text) {
  // An empty string counts as blank, so an empty organization_name is rejected too.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The platform's own checks of a broker document; the first problem found, if any.
std::optional<std::string> BrokerDocumentProblem(const Json& doc) {
  // Checks run in a fixed order and return the first failure: the four string fields, then the
  // URL, then the visibilities.
  if (!doc.is_object()) return "The service broker document must be a JSON object.";
  struct Required {
    const char* key;
    bool allow_empty;
  };
  // The two auth fields may be empty strings, but they must be present and must be strings.
  for (const Required& r : {Required{"name", false}, Required{"broker_url", false},
                            Required{"auth_username", true}, Required{"auth_password", true}}) {
    if (!doc.contains(r.key) || doc[r.key].is_null()) return std::string("\"") + r.key + "\" is required.";
    if (!doc[r.key].is_string()) return std::string("\"") + r.key + "\" must be a string.";
    if (!r.allow_empty && doc[r.key].get<std::string>().empty())
      return std::string("\"") + r.key + "\" must not be empty.";
  }
  if (!IsWebUrl(doc["broker_url"].get<std::string>())) return "\"broker_url\" must be an http or https URL.";
  // Only a JSON true counts; the text "true" or the number 1 leaves ignore false.
  const bool ignore = doc.contains("ignoreVisibilities") && doc["ignoreVisibilities"].is_boolean() &&
                      doc["ignoreVisibilities"].get<bool>();
  const bool has_list = doc.contains("visibilities") && !doc["visibilities"].is_null();
  // Case by case: no list and ignore false fails; no list and ignore true passes; a non-array with
  // ignore true passes unchecked, e.g. "visibilities":"all"; an empty array fails even with ignore
  // true.
  if (!ignore && !has_list) return "\"visibilities\" is required unless \"ignoreVisibilities\" is true.";
  if (!has_list) return std::nullopt;
  const Json& list = doc["visibilities"];
  if (!list.is_array()) {
    if (ignore) return std::nullopt;
    return "\"visibilities\" must be an array.";
  }
  if (list.empty()) return "\"visibilities\" must not be an empty array.";
  for (const Json& v : list) {
    if (!v.is_object()) return "Each visibility must be an object.";
    if (!v.contains("organization_name") || !v["organization_name"].is_string() ||
        IsBlank(v["organization_name"].get<std::string>()))
      return "Each visibility needs a non-blank \"organization_name\".";
  }
  return std::nullopt;
}

// What the platform tells about a broker document it accepted.
std::vector<std::string> BrokerWarnings(const Json& doc, const std::string& name, bool no_billing,
                                        bool no_syndication) {
  // Needs a document that has passed BrokerDocumentProblem: broker_url is a string and every
  // listed visibility has a string organization_name, so these get calls do not throw.
  std::vector<std::string> warnings;
  const std::string url = doc["broker_url"].get<std::string>();
  if (url.starts_with("http://"))
    warnings.push_back("Broker URL '" + url + "' is not encrypted; use https outside a test system.");
  if (doc.contains("visibilities") && doc["visibilities"].is_array()) {
    for (const Json& v : doc["visibilities"]) {
      const std::string org = v["organization_name"].get<std::string>();
      // Each unknown organisation gets a warning of its own, in list order, so a name listed twice
      // warns twice.
      if (!KnownOrganizations().contains(org))
        warnings.push_back("Organization '" + org + "' was not found; no visibility was set for it.");
    }
  }
  if (no_billing) warnings.push_back("Billing is off for the service offerings of broker '" + name + "'.");
  if (no_syndication)
    warnings.push_back("The change to broker '" + name + "' was not syndicated to other regions.");
  return warnings;
}

void TakeDocument(Broker& broker, Json doc) {
  // originalName only names the broker to update, so it is dropped from the stored document. The
  // four copied fields are the ones BrokerDocumentProblem required to be strings.
  doc.erase("originalName");
  broker.name = doc["name"].get<std::string>();
  broker.url = doc["broker_url"].get<std::string>();
  broker.auth_username = doc["auth_username"].get<std::string>();
  broker.auth_password = doc["auth_password"].get<std::string>();
  broker.document = std::move(doc);
}

Answer BrokerAnswer(int status, BrokerForm form, const Broker& broker,
                    const std::vector<std::string>& warnings) {
  Json answer = BrokerJson(form, broker);
  // Warnings are always present, as an empty array when there are none.
  answer["warnings"] = warnings;
  return JsonAnswer(status, answer);
}

// "<digits>x<digits>", as icon sizes are named.
bool IsIconSize(const std::string& size) {
  // Splits at the first 'x', and each side needs 1 to 4 digits: "32x32" passes, "x32" and
  // "12345x1" fail, and "32x32x" fails because its rest, "32x", is not all digits.
  const size_t x = size.find('x');
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 4 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return x != std::string::npos && digits(std::string_view(size).substr(0, x)) &&
         digits(std::string_view(size).substr(x + 1));
}

}  // namespace

// The generator is seeded once from random_device, so GUIDs differ from run to run.
CatalogState::CatalogState() : random_(std::random_device{}()) {}

void CatalogState::Seed(int generated, bool hostile) {
  // The seed is built before the lock is taken; the lock covers only the swap of the three
  // collections and the rebuild of the cache.
  SeededCatalog seed = SeedCatalog();
  if (hostile) AddHostileRecords(seed);
  std::lock_guard lock(mutex_);
  brokers_ = std::move(seed.brokers);
  offerings_ = std::move(seed.offerings);
  templates_ = std::move(seed.templates);
  if (generated > 0) {
    // Generated offerings are attached to the first seeded broker.
    std::vector<Offering> more = GeneratedOfferings(generated, brokers_.front().guid);
    offerings_.insert(offerings_.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
  }
  // Built now, so that the first list request of a benchmark is not the one that pays for it.
  offering_list_.reset();
  // OfferingListLocked builds text only when the cache is empty, hence the reset just before; the
  // returned pointer is dropped while the cache keeps the text.
  OfferingListLocked();
}

std::string CatalogState::NewGuid() {
  // Two draws are laid out as 8-4-4-4-12 hex digits; the third group starts with 4 and the fourth
  // group's top bits are 10, the layout of a random version-4 UUID. CreateBroker and
  // CreateOffering call it with mutex_ held, so random_ is never used by two threads at once.
  const unsigned long long high = random_();
  const unsigned long long low = random_();
  char text[40];
  std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx", high >> 32, (high >> 16) & 0xffff,
                high & 0xfff, 0x8000 | (low >> 48 & 0x3fff), low & 0xffffffffffffULL);
  return text;
}

// The caller must hold mutex_; the pointer stays valid only until brokers_ next changes.
Broker* CatalogState::FindBrokerLocked(const std::string& name) {
  auto it = std::find_if(brokers_.begin(), brokers_.end(), [&](const Broker& b) { return b.name == name; });
  return it == brokers_.end() ? nullptr : &*it;
}

// Called with mutex_ held. Only label and provider together are unique, so a label can repeat, and
// this returns the first offering with that label.
Offering* CatalogState::FindOfferingByLabel(const std::string& label) {
  auto it =
      std::find_if(offerings_.begin(), offerings_.end(), [&](const Offering& o) { return o.label == label; });
  return it == offerings_.end() ? nullptr : &*it;
}

Offering* CatalogState::FindOfferingByGuid(const std::string& guid) {
  auto it =
      std::find_if(offerings_.begin(), offerings_.end(), [&](const Offering& o) { return o.guid == guid; });
  return it == offerings_.end() ? nullptr : &*it;
}

Answer CatalogState::FindBroker(BrokerForm form, const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(brokers_.begin(), brokers_.end(), [&](const Broker& b) { return b.name == name; });
  if (it != brokers_.end()) return JsonAnswer(200, BrokerJson(form, *it));
  // The console answers every name and says whether it exists; the provisioning catalog
  // knows brokers as resources, which either exist or are not found.
  if (form == BrokerForm::kConsole) return JsonAnswer(200, Json{{"broker_exists", false}});
  return BrokerNotFound(name);
}

Answer CatalogState::CreateBroker(BrokerForm form, const SandboxUser& user, std::string_view body,
                                  bool no_billing) {
  // Parsing and the document checks run before locking, so a bad body never waits on the
  // catalogue.
  std::optional<Json> doc = ParseBody(body);
  if (!doc) return ErrorAnswer(400, "The request body is not valid JSON.");
  if (auto problem = BrokerDocumentProblem(*doc)) return ErrorAnswer(400, *problem);
  std::lock_guard lock(mutex_);
  const std::string name = (*doc)["name"].get<std::string>();
  // Names are compared exactly, so "Shop" and "shop" are two brokers.
  if (FindBrokerLocked(name) != nullptr)
    return ErrorAnswer(409, "Service broker '" + name + "' already exists.");
  Broker broker;
  broker.guid = NewGuid();
  broker.CreatedBy(user);
  broker.created_at = broker.updated_at = NowStamp();
  // Warnings are made before TakeDocument moves the document out, because *doc cannot be read
  // after the move.
  const std::vector<std::string> warnings = BrokerWarnings(*doc, name, no_billing, false);
  TakeDocument(broker, std::move(*doc));
  brokers_.push_back(std::move(broker));
  // brokers_.back() is the broker just pushed, and the answer is built while the lock is still
  // held.
  return BrokerAnswer(201, form, brokers_.back(), warnings);
}

Answer CatalogState::UpdateBroker(BrokerForm form, const std::optional<std::string>& name,
                                  std::string_view body, bool no_syndication, bool allow_rename) {
  std::optional<Json> doc = ParseBody(body);
  if (!doc) return ErrorAnswer(400, "The request body is not valid JSON.");
  if (auto problem = BrokerDocumentProblem(*doc)) return ErrorAnswer(400, *problem);
  std::string current;
  // A name from the path wins over the body's originalName, which is read only when the path gives
  // no name.
  if (name) {
    current = *name;
  } else if (doc->contains("originalName") && (*doc)["originalName"].is_string()) {
    current = (*doc)["originalName"].get<std::string>();
  } else {
    return ErrorAnswer(400, "\"originalName\" must name the broker to update.");
  }
  std::lock_guard lock(mutex_);
  Broker* broker = FindBrokerLocked(current);
  if (broker == nullptr) return BrokerNotFound(current);
  const std::string new_name = (*doc)["name"].get<std::string>();
  // Example: updating "a" with the name "b" fails with 400 unless allow_rename is set; with it,
  // the answer is 409 if "b" exists, and otherwise TakeDocument renames the broker.
  if (new_name != current) {
    if (!allow_rename)
      return ErrorAnswer(400, "Service broker '" + current + "' cannot be renamed to '" + new_name +
                                  "' without allowRename.");
    if (FindBrokerLocked(new_name) != nullptr)
      return ErrorAnswer(409, "Service broker '" + new_name + "' already exists.");
  }
  // The warnings name the broker by its name before this update.
  const std::vector<std::string> warnings = BrokerWarnings(*doc, current, false, no_syndication);
  TakeDocument(*broker, std::move(*doc));
  broker->updated_at = NowStamp();
  return BrokerAnswer(200, form, *broker, warnings);
}

Answer CatalogState::DeleteBroker(const std::optional<std::string>& name, std::string_view body) {
  std::optional<std::string> body_name;
  // The body is read when it is non-empty or when the path gives no name; a path name with an
  // empty body skips it.
  if (!body.empty() || !name) {
    std::optional<Json> doc = ParseBody(body);
    if (!doc || !doc->is_object() || !doc->contains("name") || !(*doc)["name"].is_string())
      return ErrorAnswer(400, "The request body must be a JSON object with the broker's \"name\".");
    // Only the body's name is percent-decoded, with '+' handled as Plus::kItself; a path name is
    // compared as given.
    auto decoded =
        common::http::PercentDecode((*doc)["name"].get<std::string>(), common::http::Plus::kItself);
    if (!decoded) return ErrorAnswer(400, "\"name\" is not a valid percent-encoded broker name.");
    body_name = std::move(*decoded);
  }
  if (name && body_name && *name != *body_name)
    return ErrorAnswer(400, "The broker named in the path and in the body differ.");
  const std::string target = name ? *name : *body_name;
  std::lock_guard lock(mutex_);
  Broker* broker = FindBrokerLocked(target);
  if (broker == nullptr) return BrokerNotFound(target);
  // Offerings go with the broker that provides them.
  const std::string guid = broker->guid;
  // The GUID is copied first because broker points into brokers_, whose elements erase_if moves.
  // The list cache is dropped only when some offering was removed.
  const size_t before = offerings_.size();
  std::erase_if(offerings_, [&](const Offering& o) { return o.service_broker_guid == guid; });
  if (offerings_.size() != before) offering_list_.reset();
  std::erase_if(brokers_, [&](const Broker& b) { return b.guid == guid; });
  return EmptyAnswer(204);
}

Answer CatalogState::ListOfferings() {
  std::lock_guard lock(mutex_);
  // The cached text is shared, not copied, and a caller's pointer stays valid after a later change
  // resets the cache.
  return Answer{200, OfferingListLocked()};
}

std::shared_ptr<const std::string> CatalogState::OfferingListLocked() {
  if (!offering_list_) {
    // The envelope is written by hand and each offering is dumped once, all on one page; two
    // offerings give total_results 2 and two objects in resources, joined by one comma.
    std::string text = "{\"total_results\":" + std::to_string(offerings_.size()) +
                       ",\"total_pages\":1,\"prev_url\":null,\"next_url\":null,\"resources\":[";
    // reserve only sizes the buffer in advance; the text can grow past it.
    text.reserve(offerings_.size() * 900 + 200);
    for (size_t i = 0; i < offerings_.size(); ++i) {
      if (i > 0) text += ',';
      text += Dump(OfferingJson(offerings_[i]));
    }
    text += "]}";
    offering_list_ = std::make_shared<const std::string>(std::move(text));
  }
  return offering_list_;
}

Answer CatalogState::CreateOffering(std::string_view body) {
  std::optional<Json> doc = ParseBody(body);
  if (!doc) return ErrorAnswer(400, "The request body is not valid JSON.");
  Offering offering;
  if (auto problem = ApplyOfferingBody(*doc, offering)) return ErrorAnswer(400, *problem);
  // label is required on create; provider may stay empty, and the duplicate check then compares it
  // as the empty provider.
  if (offering.label.empty()) return ErrorAnswer(400, "\"label\" is required.");
  std::lock_guard lock(mutex_);
  for (const Offering& o : offerings_) {
    if (o.label == offering.label && o.provider == offering.provider)
      return ErrorAnswer(409, "Service offering '" + offering.label + "' of provider '" + offering.provider +
                                  "' already exists.");
  }
  // An empty service_broker_guid is allowed; a set one must name an existing broker.
  if (!offering.service_broker_guid.empty() &&
      std::none_of(brokers_.begin(), brokers_.end(),
                   [&](const Broker& b) { return b.guid == offering.service_broker_guid; }))
    return ErrorAnswer(400, "Service broker GUID '" + offering.service_broker_guid + "' is unknown.");
  offering.guid = NewGuid();
  // Example: GUID g gives url "/v2/services/g" and, unless the body set one, service_plans_url
  // "/v2/services/g/service_plans"; unique_id also defaults to g.
  offering.url = "/v2/services/" + offering.guid;
  if (offering.service_plans_url.empty()) offering.service_plans_url = offering.url + "/service_plans";
  if (offering.unique_id.empty()) offering.unique_id = offering.guid;
  offering.created_at = offering.updated_at = NowStamp();
  offerings_.push_back(std::move(offering));
  offering_list_.reset();
  return JsonAnswer(201, OfferingJson(offerings_.back()));
}

Answer CatalogState::UpdateOffering(const std::string& label, std::string_view body) {
  std::optional<Json> doc = ParseBody(body);
  if (!doc) return ErrorAnswer(400, "The request body is not valid JSON.");
  std::lock_guard lock(mutex_);
  Offering* offering = FindOfferingByLabel(label);
  if (offering == nullptr) return OfferingNotFound(label);
  // Changes go to a copy, so a body that a check or the duplicate test rejects leaves the stored
  // offering untouched.
  Offering changed = *offering;
  if (auto problem = ApplyOfferingBody(*doc, changed)) return ErrorAnswer(400, *problem);
  if (changed.label.empty()) return ErrorAnswer(400, "\"label\" must not be empty.");
  for (const Offering& o : offerings_) {
    // The stored offering is skipped by address, so keeping its own label and provider is no
    // conflict.
    if (&o != offering && o.label == changed.label && o.provider == changed.provider)
      return ErrorAnswer(409, "Service offering '" + changed.label + "' of provider '" + changed.provider +
                                  "' already exists.");
  }
  // guid, url and created_at stay as they were, since the field table has no entry for them; a
  // body's "url" sets entity_url.
  changed.updated_at = NowStamp();
  *offering = std::move(changed);
  offering_list_.reset();
  return JsonAnswer(200, OfferingJson(*offering));
}

Answer CatalogState::UpdateOfferingMetadata(const std::string& guid, std::string_view body, bool is_new) {
  std::optional<Json> doc = ParseBody(body);
  if (!doc || !doc->is_object()) return ErrorAnswer(400, "The metadata must be a JSON object.");
  std::lock_guard lock(mutex_);
  Offering* offering = FindOfferingByGuid(guid);
  if (offering == nullptr) return OfferingNotFound(guid);
  // isNew succeeds only while no metadata is stored; without it, the whole stored object is
  // replaced, not merged.
  if (is_new && !offering->extra.is_null())
    return ErrorAnswer(409, "Service offering '" + guid + "' already has metadata; send it without isNew.");
  offering->extra = std::move(*doc);
  offering->updated_at = NowStamp();
  offering_list_.reset();
  // 201 for new metadata, 204 for a replacement.
  return EmptyAnswer(is_new ? 201 : 204);
}

Answer CatalogState::DeleteOffering(const std::string& label) {
  std::lock_guard lock(mutex_);
  Offering* offering = FindOfferingByLabel(label);
  if (offering == nullptr) return OfferingNotFound(label);
  // The index is the pointer's distance from the vector's start; only the first offering with that
  // label is removed.
  offerings_.erase(offerings_.begin() + (offering - offerings_.data()));
  offering_list_.reset();
  return EmptyAnswer(204);
}

Answer CatalogState::UploadIcon(const std::string& guid, const std::string& size,
                                std::string_view content_type, std::string_view body) {
  // The checks run in this order, so a wrong Content-Type gets 415 even when the size and body are
  // also bad.
  if (!content_type.starts_with("image/"))
    return ErrorAnswer(415, "An icon must be sent as an image (Content-Type image/...).");
  if (!IsIconSize(size)) return ErrorAnswer(400, "Icon size '" + size + "' is not of the form 32x32.");
  if (body.empty()) return ErrorAnswer(400, "The icon is empty.");
  std::lock_guard lock(mutex_);
  Offering* offering = FindOfferingByGuid(guid);
  if (offering == nullptr) return OfferingNotFound(guid);
  // Only the icon's byte count is kept, keyed by size, and a second upload of the same size
  // overwrites it. The list cache stays, since OfferingJson writes no icons.
  offering->icons[size] = body.size();
  return EmptyAnswer(204);
}

Answer CatalogState::TemplateRegistry() const {
  std::lock_guard lock(mutex_);
  Json registry = Json::object();
  // The registry is an object from template ID to metadata URL.
  for (const auto& [id, url] : templates_) registry[id] = url;
  return JsonAnswer(200, registry);
}

Answer CatalogState::RegisterTemplate(const std::string& id, std::string_view body) {
  std::optional<Json> doc = ParseBody(body);
  if (!doc || !doc->is_object() || !doc->contains("templateMetadataUrl") ||
      !(*doc)["templateMetadataUrl"].is_string())
    return ErrorAnswer(400, "The request body must be a JSON object with a \"templateMetadataUrl\" string.");
  const std::string url = (*doc)["templateMetadataUrl"].get<std::string>();
  if (!IsWebUrl(url)) return ErrorAnswer(400, "\"templateMetadataUrl\" must be an http or https URL.");
  // The ID is checked after the body, so an empty ID sent with a bad body gets the body's message.
  if (id.empty()) return ErrorAnswer(400, "A template needs an ID.");
  std::lock_guard lock(mutex_);
  // 201 when the ID is new, 200 when its URL is replaced.
  const bool is_new = !templates_.contains(id);
  templates_[id] = url;
  return JsonAnswer(is_new ? 201 : 200, Json{{"id", id}, {"templateMetadataUrl", url}});
}

Answer CatalogState::DeregisterTemplate(const std::string& id) {
  std::lock_guard lock(mutex_);
  // erase returns how many entries went away, and 0 means no template had that ID.
  if (templates_.erase(id) == 0) return ErrorAnswer(404, "Template '" + id + "' was not found.");
  return EmptyAnswer(204);
}

// The lock keeps the count from being read in the middle of a change.
size_t CatalogState::offering_count() const {
  std::lock_guard lock(mutex_);
  return offerings_.size();
}

}  // namespace offerdesk::tools
