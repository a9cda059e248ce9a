/*
 * Builds the sandbox's seeded catalogue the same way on every run. Every broker, offering and user
 * ID comes from StableGuid over a fixed seed text, so records keep their IDs across restarts.
 * SeedCatalog makes the two brokers first and hands their GUIDs to SeedOfferings, which expands a
 * table of OfferingSeed rows through MakeOffering; each row's ai flag picks the broker.
 * AddHostileRecords appends one broker, one offering and one template to a catalogue that is
 * already seeded. GeneratedOfferings produces numbered filler offerings for a given broker GUID.
 */
#include "seed_catalog.h"

#include <cstdint>
#include <cstdio>

namespace offerdesk::tools {

// Hashes the seed twice in FNV-1a style, each pass from a different starting value, to get 128
// bits, then formats them in the 8-4-4-4-12 shape of a version-4 GUID. Equal seeds always give
// equal text. Different seeds are not guaranteed distinct, since this is a hash.
std::string StableGuid(std::string_view seed) {
  // Captures seed by reference and folds in each byte: XOR the byte in, then multiply by the
  // constant. Unsigned wraparound makes the overflow well defined.
  auto fnv = [&](uint64_t hash) {
    for (const char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
  };
  // The two starting values give two 64-bit hashes of the same bytes. high fills the first three
  // groups and low the last two.
  const uint64_t high = fnv(0xcbf29ce484222325ULL);
  const uint64_t low = fnv(0x84222325cbf29ce4ULL);
  // 40 bytes hold the 36 formatted characters plus the terminator. Each argument is masked or
  // shifted to its field width (8, 4, 3, 4 and 12 hex digits), so no field can print wider.
  char text[40];
  // The third group is a literal 4 followed by the low 12 bits of high. The fourth group ORs
  // 0x8000 onto 14 bits of low, which puts it in the range 8000 to bfff. Together these give the
  // version and variant digits of a v4 GUID.
  std::snprintf(
      text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx", static_cast<unsigned long long>(high >> 32),
      static_cast<unsigned long long>((high >> 16) & 0xffff), static_cast<unsigned long long>(high & 0xfff),
      static_cast<unsigned long long>(0x8000 | (low >> 48 & 0x3fff)),
      static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

// Initialised once, on first call, and every later call returns a reference to the same map. The
// non-ASCII key's ID is seeded from ASCII text, so the ID does not depend on the name's bytes.
const std::map<std::string, std::string>& KnownOrganizations() {
  static const std::map<std::string, std::string> orgs = {
      {"sandbox-org", StableGuid("org:sandbox-org")},
      {"platform-team", StableGuid("org:platform-team")},
      {"研究開発部", StableGuid("org:research")},
  };
  return orgs;
}

// The organisation ID is looked up with at(), which throws std::out_of_range if "sandbox-org" is
// ever removed from KnownOrganizations. The final true is the admin flag.
SandboxUser SandboxAdmin() {
  return SandboxUser{"sandbox-admin", StableGuid("user:sandbox-admin"),       "admin@sandbox.example",
                     "sandbox-org",   KnownOrganizations().at("sandbox-org"), true};
}

// Same shape as SandboxAdmin but with admin false, so TokenStore gives this user's tokens the read
// scope without the admin scope.
SandboxUser SandboxDeveloper() {
  return SandboxUser{"sandbox-developer", StableGuid("user:sandbox-developer"),   "developer@sandbox.example",
                     "sandbox-org",       KnownOrganizations().at("sandbox-org"), false};
}

namespace {

using Json = nlohmann::ordered_json;

// The broker keeps its settings twice: as the registration document (with visibilities for two
// organisations) and as plain fields. Nothing derives one from the other, so an edit must change
// both.
Broker DataBroker() {
  Broker broker;
  broker.guid = StableGuid("broker:sandbox-data-broker");
  // ordered_json keeps keys in insertion order, so the dumped document lists them as written here.
  broker.document = Json{
      {"name", "sandbox-data-broker"},
      {"broker_url", "https://data-broker.sandbox.example/v2"},
      {"auth_username", "broker-admin"},
      {"auth_password", "d4ta-broker-s3cret"},
      {"visibilities", {{{"organization_name", "sandbox-org"}}, {{"organization_name", "platform-team"}}}}};
  broker.name = "sandbox-data-broker";
  broker.url = "https://data-broker.sandbox.example/v2";
  broker.auth_username = "broker-admin";
  broker.auth_password = "d4ta-broker-s3cret";
  broker.CreatedBy(SandboxAdmin());
  broker.created_at = "2023-11-02T08:15:00Z";
  broker.updated_at = "2024-03-18T13:02:41Z";
  return broker;
}

// Registered by an automated client, not a user: no user name, no owning organisation.
Broker AiBroker() {
  Broker broker;
  broker.guid = StableGuid("broker:ai");
  broker.name = "AI サービス broker";
  broker.url = "https://ai-broker.sandbox.example";
  broker.auth_username = "ai-broker";
  broker.auth_password = "a1-br0ker-pw";
  // Unlike DataBroker, the document is built from the fields just set, so the two cannot disagree.
  // ignoreVisibilities takes the place of a visibilities list.
  broker.document = Json{{"name", broker.name},
                         {"broker_url", broker.url},
                         {"auth_username", broker.auth_username},
                         {"auth_password", broker.auth_password},
                         {"ignoreVisibilities", true}};
  // Only creator_client is set; creator name, ID, email and organisation stay default-constructed.
  broker.creator_client = "sandbox-provisioner";
  broker.created_at = "2024-01-15T03:40:12Z";
  broker.updated_at = "2024-01-15T03:40:12Z";
  return broker;
}

// One row of the seed table. The char pointers refer to string literals written in SeedOfferings.
// An empty timeout is copied through as an empty text.
struct OfferingSeed {
  const char* label;
  const char* provider;
  const char* version;
  const char* description;
  const char* long_description;
  const char* slug;  // for URLs and the unique id
  const char* timeout;
  std::vector<std::string> tags;
  std::vector<std::string> requirements;
  bool active;
  bool bindable;
  bool plan_updateable;
  bool ai;  // provided by the AI broker
  const char* created_at;
  const char* updated_at;
};

Offering MakeOffering(const OfferingSeed& s, const std::string& data_broker, const std::string& ai_broker) {
  Offering o;
  o.guid = StableGuid(std::string("offering:") + s.slug);
  o.url = "/v2/services/" + o.guid;
  o.created_at = s.created_at;
  o.updated_at = s.updated_at;
  o.label = s.label;
  o.provider = s.provider;
  o.description = s.description;
  o.long_description = s.long_description;
  o.version = s.version;
  o.entity_url = std::string("https://") + s.slug + ".sandbox.example";
  // One offering without an info URL: empty texts are left out of a detail view.
  o.info_url = std::string(s.slug) == "mail-relay"
                   ? ""
                   : std::string("https://docs.sandbox.example/") + s.slug + "/info";
  o.documentation_url = std::string("https://docs.sandbox.example/") + s.slug;
  o.timeout = s.timeout;
  o.unique_id = std::string("sandbox-") + s.slug + "-id";
  // Rows with ai set point at the AI broker's GUID; all others point at the data broker's.
  o.service_broker_guid = s.ai ? ai_broker : data_broker;
  o.service_plans_url = o.url + "/service_plans";
  o.tags = s.tags;
  o.requirements = s.requirements;
  o.active = s.active;
  o.bindable = s.bindable;
  o.plan_updateable = s.plan_updateable;
  return o;
}

// Rows are aggregate-initialised in OfferingSeed's field order, so a new field must be inserted at
// the same position in every row. The table holds twelve rows. mail-relay is the only inactive
// one, metrics the only one that is not bindable, and three rows belong to the AI broker.
// object-storage and mail-relay have empty timeouts.
std::vector<Offering> SeedOfferings(const std::string& data_broker, const std::string& ai_broker) {
  const OfferingSeed seeds[] = {
      {"postgresql",
       "Sandbox Data Services",
       "15.4",
       "Managed PostgreSQL databases",
       "Highly available PostgreSQL with daily backups, point-in-time recovery and encrypted storage.",
       "postgresql",
       "60",
       {"database", "sql", "relational"},
       {},
       true,
       true,
       true,
       false,
       "2023-11-02T08:20:00Z",
       "2024-03-18T13:05:10Z"},
      {"redis-cache",
       "Sandbox Data Services",
       "7.2",
       "In-memory key-value cache",
       "Redis with replication and optional persistence, for sessions, queues and caching.",
       "redis-cache",
       "30",
       {"cache", "key-value"},
       {},
       true,
       true,
       false,
       false,
       "2023-11-02T08:21:30Z",
       "2023-12-01T10:00:00Z"},
      {"object-storage",
       "Sandbox Data Services",
       "2.1.0",
       "S3-compatible object storage",
       "Buckets with versioning, lifecycle rules and server-side encryption; pay for what you store.",
       "object-storage",
       "",
       {"storage", "s3"},
       {},
       true,
       true,
       true,
       false,
       "2023-11-05T14:00:00Z",
       "2024-02-20T09:12:44Z"},
      {"message-queue",
       "Sandbox Data Services",
       "3.12",
       "AMQP message broker",
       "RabbitMQ clusters with quorum queues, TLS listeners and a management console.",
       "message-queue",
       "45",
       {"messaging", "amqp"},
       {},
       true,
       true,
       true,
       false,
       "2023-11-07T07:45:00Z",
       "2024-01-09T16:30:00Z"},
      {"mail-relay",
       "Sandbox Communications",
       "1.0",
       "SMTP relay (retired)",
       "Outbound mail relay; replaced by the notification service and no longer offered to new users.",
       "mail-relay",
       "",
       {},
       {"syslog_drain"},
       false,
       true,
       false,
       false,
       "2022-06-30T12:00:00Z",
       "2023-10-01T00:00:00Z"},
      {"log-analytics",
       "云端数据服务",
       "4.0",
       "集中式日志收集、搜索与可视化分析服务",
       "从应用和平台组件收集日志，支持全文检索、告警规则和自定义仪表板。",
       "log-analytics",
       "120",
       {"日志", "monitoring"},
       {"syslog_drain"},
       true,
       true,
       false,
       false,
       "2023-12-12T02:10:00Z",
       "2024-04-02T06:45:00Z"},
      {"数据仓库",
       "云端数据服务",
       "2.3",
       "面向分析的列式数据仓库",
       "按需扩展的列式存储与查询引擎，兼容标准 SQL，适合大规模报表与分析。",
       "data-warehouse",
       "300",
       {"数据", "sql"},
       {},
       true,
       true,
       false,
       false,
       "2024-01-20T01:00:00Z",
       "2024-01-20T01:00:00Z"},
      {"画像認識",
       "サンドボックスAI",
       "1.4.2",
       "画像から物体や文字を認識するサービスです",
       "写真やスキャン画像をアップロードすると、物体・顔・文字を検出してJSONで返します。日本語の縦書きにも対"
       "応しています。",
       "image-recognition",
       "90",
       {"ai", "画像"},
       {},
       true,
       true,
       false,
       true,
       "2024-01-15T03:45:00Z",
       "2024-03-01T11:11:11Z"},
      {"Speech to Text",
       "Sandbox AI",
       "2.0.0-beta",
       "Transcribes audio into text",
       "Streaming and batch transcription in 12 languages, with speaker labels and word timings.",
       "speech-to-text",
       "120",
       {"ai", "beta", "🚀"},
       {},
       true,
       true,
       true,
       true,
       "2024-01-15T03:46:00Z",
       "2024-04-10T08:00:00Z"},
      {"translator",
       "Sandbox AI",
       "3.1",
       "機械翻訳 API（日本語・中文・English）",
       "ニューラル機械翻訳で文書やチャットをリアルタイムに翻訳します。用語集を登録して訳語を統一できます。",
       "translator",
       "60",
       {"ai", "翻訳", "翻译"},
       {},
       true,
       true,
       false,
       true,
       "2024-01-16T05:20:00Z",
       "2024-02-28T22:15:00Z"},
      {"metrics",
       "Sandbox Operations",
       "5.2",
       "Überwachung von Kennzahlen und Alarmen",
       "Sammelt Kennzahlen Ihrer Anwendungen, zeigt Dashboards und löst Alarme über E-Mail oder Webhooks "
       "aus.",
       "metrics",
       "30",
       {"monitoring", "Überwachung"},
       {},
       true,
       false,
       false,
       false,
       "2023-12-01T09:00:00Z",
       "2024-03-05T17:25:00Z"},
      {"secrets-vault",
       "Sandbox Security",
       "1.9",
       "Coffre-fort de secrets gérés",
       "Stocke clés d'API, mots de passe et certificats ; rotation automatique et journal d'accès détaillé.",
       "secrets-vault",
       "30",
       {"security", "sécurité"},
       {},
       true,
       true,
       true,
       false,
       "2024-02-14T10:30:00Z",
       "2024-02-14T10:30:00Z"},
  };
  std::vector<Offering> offerings;
  // One offering per row, in table order, so the returned list follows the table.
  for (const OfferingSeed& seed : seeds) offerings.push_back(MakeOffering(seed, data_broker, ai_broker));
  return offerings;
}

}  // namespace

// brokers[0] must be DataBroker and brokers[1] AiBroker, because SeedOfferings takes their GUIDs
// by position. Templates live in a std::map, so they iterate sorted by key bytes, not in the order
// listed.
SeededCatalog SeedCatalog() {
  SeededCatalog catalog;
  catalog.brokers = {DataBroker(), AiBroker()};
  catalog.offerings = SeedOfferings(catalog.brokers[0].guid, catalog.brokers[1].guid);
  catalog.templates = {
      {"nodejs-express", "https://templates.sandbox.example/nodejs-express/metadata.json"},
      {"java-spring-boot", "https://templates.sandbox.example/java-spring-boot/metadata.json"},
      {"python-flask", "https://templates.sandbox.example/python-flask/metadata.json"},
      {"データ分析-notebook", "https://templates.sandbox.example/data-notebook/metadata.json"},
  };
  return catalog;
}

// Appends to an already seeded catalogue. Unlike the seeded brokers, every creator and
// organisation field is set, so a view showing any of them receives control bytes. A second call
// appends a second broker and offering, but emplace leaves the existing template in place.
void AddHostileRecords(SeededCatalog& catalog) {
  Broker broker;
  broker.guid = StableGuid("broker:hostile");
  broker.name = kHostileBrokerName;
  broker.url = "https://hostile.partner.example/v2";
  broker.auth_username = "partner";
  broker.auth_password = "partner-pw";
  broker.document = Json{{"name", broker.name},
                         {"broker_url", broker.url},
                         {"auth_username", broker.auth_username},
                         {"auth_password", broker.auth_password},
                         {"ignoreVisibilities", true}};
  broker.creator_name = "mallory\x1b]0;owned\x07\x1b[2J";
  broker.creator_id = "1\r\nFAKE LINE";
  broker.creator_email = "mallory\x1b[8m@partner.example";
  broker.creator_client = "cf";
  broker.org =
      "partner\xE2\x80\xAE"
      "gro\x1b[31m";
  // The literal is split because a \x escape absorbs every hex digit that follows it. Without the
  // split, the characters after the escape would become part of it.
  broker.org_id =
      "id\xC2\x9B"
      "2J";
  broker.created_at = "2024-05-01T00:00:00Z";
  broker.updated_at = "2024-05-01T00:00:00Z";

  Offering o;
  o.guid = StableGuid("offering:hostile");
  o.url = "/v2/services/" + o.guid;
  o.created_at = "2024-05-01T00:00:00Z\x1b[K";
  o.updated_at = "2024-05-02T00:00:00Z\r";
  o.label = kHostileOfferingLabel;
  o.provider = "Partner\x1b[31m Corp";
  // Same literal splitting as above, so each escape ends where intended.
  o.description =
      "clears\x1b[2J the screen\xC2\x9B"
      "31m and rings\x07\x08\x08";
  o.long_description =
      "looks like \xE2\x80\xAE"
      "exe.txt, \xE2\x81\xA6isolated\xE2\x81\xA9\t"
      "tab";
  o.version = "1\r\nFAKE LINE";
  o.entity_url = "https://partner.example/\x1b]8;;https://evil.example\x07link";
  o.info_url = "https://partner.example/info";
  o.documentation_url = "https://partner.example/docs";
  o.timeout = "60\x7f";
  o.unique_id = "partner-db-id";
  // The offering refers to this broker by GUID; it is set before the move below leaves broker in a
  // moved-from state.
  o.service_broker_guid = broker.guid;
  o.service_plans_url = o.url + "/service_plans";
  // A plain tag sits beside the two carrying controls, so a view shows clean and hostile values
  // side by side.
  o.tags = {"db", "bell\x07",
            "\xE2\x80\xAB"
            "rtl"};
  o.requirements = {"\x1b[5mblink"};

  catalog.brokers.push_back(std::move(broker));
  catalog.offerings.push_back(std::move(o));
  // emplace does not overwrite an existing key, and the seeded template IDs contain no control
  // bytes, so this key does not collide with them.
  catalog.templates.emplace(kHostileTemplateId,
                            "https://partner.example/\xE2\x80\xAE"
                            "nosj.exe\x1b[0m");
}

// Only the status varies, appearing as decimal text inside the title. The rest is a fixed body,
// with literals split for the same \x reason as above.
std::string HostileErrorPage(int status) {
  return "<html><head><title>" + std::to_string(status) +
         "\x1b]0;owned\x07</title></head>\r\n<body><h1>\x1b[2J\x1b[HService unavailable\xC2\x9B"
         "31m</h1>\r\n"
         "<p>\xE2\x80\xAE"
         "yawetag\x1b[0m caf\xE9\rFAKE LINE</p></body></html>\r\n";
}

// Labels run from 1 to count, zero-padded to five digits. A count of zero returns an empty list.
// The GUID seed is the label itself, without the "offering:" prefix MakeOffering uses. Example: i
// = 14 gives version "1.0.14" and tag "group-4"; active is false because 14 % 7 == 0, and
// plan_updateable is false because 14 % 3 != 0.
std::vector<Offering> GeneratedOfferings(int count, const std::string& broker_guid) {
  std::vector<Offering> offerings;
  offerings.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "bench-service-%05d", i);
    Offering o;
    o.guid = StableGuid(label);
    o.url = "/v2/services/" + o.guid;
    o.created_at = "2024-02-01T00:00:00Z";
    o.updated_at = "2024-02-01T00:00:00Z";
    o.label = label;
    o.provider = "Sandbox Bench Provider";
    o.description = "Generated offering " + std::to_string(i);
    o.long_description = "Exists to measure long catalogues; it provides nothing.";
    o.version = "1.0." + std::to_string(i % 100);
    o.entity_url = std::string("https://") + label + ".bench.sandbox.example";
    o.info_url = "https://docs.sandbox.example/" + std::string(label) + "/info";
    o.documentation_url = "https://docs.sandbox.example/" + std::string(label);
    o.timeout = "30";
    o.unique_id = std::string(label) + "-id";
    o.service_broker_guid = broker_guid;
    o.service_plans_url = o.url + "/service_plans";
    o.tags = {"bench", "generated", "group-" + std::to_string(i % 10)};
    o.active = i % 7 != 0;
    o.bindable = true;
    o.plan_updateable = i % 3 == 0;
    offerings.push_back(std::move(o));
  }
  return offerings;
}

}  // namespace offerdesk::tools
