/*
 * Runs a fake offering catalogue on three local HTTP or HTTPS listeners (console, provisioning and
 * token), with faults that can be switched on and a control API on the console listener. The
 * constructor seeds the catalogue and builds one route table per listener. Start creates the
 * servers and sends every request of the five registered methods to Serve. Serve passes control
 * paths to Control, records the request when asked, then either applies a pending fault or lets
 * Dispatch match a route, check the bearer token and run its handler; Write turns the resulting
 * Answer into the response. fault_ and mode_ are shared under mutex_ and the journal under
 * journal_mutex_, while stopping_ and hang_cv_ let Stop release handlers that are still hanging or
 * streaming.
 */
#include "catalog_service.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "common/orrivan/net/http/percent_encoding.h"
#include "peer_watch.h"
#include "seed_catalog.h"
#include "throwaway_ca.h"

namespace offerdesk::tools {

using Json = nlohmann::ordered_json;

namespace {

// Iteration order for Start, ResetCounts and StateJson, and the set of names that MakeFault
// accepts for --fault-on.
constexpr Listener kListeners[] = {Listener::kConsole, Listener::kProvisioning, Listener::kToken};
// This order sets the order of names in MakeFault's "unknown fault" message, and the command-line
// test expects exactly that list.
constexpr FaultKind kFaultKinds[] = {
    FaultKind::kNone,       FaultKind::kError,     FaultKind::kErrorNoMessage,
    FaultKind::kErrorText,  FaultKind::kGarbage,   FaultKind::kHang,
    FaultKind::kCut,        FaultKind::kEmpty,     FaultKind::kEndless,
    FaultKind::kHugeLength, FaultKind::kHugeHeader};
constexpr ProvisioningMode kModes[] = {ProvisioningMode::kOn, ProvisioningMode::kOff,
                                       ProvisioningMode::kInfoNotFound};
// On the console listener, paths with this prefix go to Control; they are never recorded, never
// faulted and left out of the counts.
constexpr std::string_view kControlPrefix = "/_sandbox/";
// Larger bodies are streamed from the shared text instead of copied into each answer.
constexpr size_t kCopyLimit = 64 * 1024;
// What an answer without end writes at a time: a piece goes out only when the connection has
// taken the one before, so nothing piles up in the sandbox whatever the client does.
constexpr size_t kEndlessPiece = 64 * 1024;
// The length the huge-length fault announces: far more than any client should hold.
constexpr size_t kHugeLength = size_t{8} * 1024 * 1024 * 1024;
// The huge-header fault's head: one long line, over what HTTP stacks take in one line (libcurl:
// 100 KiB), then many more, over what they take in all, for stacks that cut a long line short
// (wine's WinHTTP does). Not tens of MiB: cpp-httplib prints a header line into a buffer it
// doubles, printing the line again at each step, which takes seconds for a line of 50 MiB.
constexpr size_t kHugeHeaderLine = 1024 * 1024;
// Together with the first line this adds roughly 1 MB more: 1000 headers of 1000 bytes each, named
// X-Padding-0000 to X-Padding-0999.
constexpr int kHugeHeaderLines = 1000;
constexpr size_t kHugeHeaderLinesLength = 1000;

// Turns a listener into the index of its route table in routes_.
size_t Index(Listener listener) { return static_cast<size_t>(listener); }

// The request's path as the client wrote it, still percent-encoded: names in paths are
// decoded by each route the way its client encodes them ("+" is a space in some, not others).
std::string RawPath(const httplib::Request& req) {
  // A target that is empty or does not start with '/' falls back to httplib's parsed path.
  // Otherwise the query is cut off at the first '?', or nothing is cut when there is no '?'.
  if (req.target.empty() || req.target.front() != '/') return req.path;
  return req.target.substr(0, req.target.find('?'));
}

// Empty pieces are kept: "/a/b/" gives "", "a", "b", "". So the leading slash always makes an
// empty first segment, and a trailing slash adds an empty last one.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    segments.push_back(
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return segments;
    start = slash + 1;
  }
}

bool Match(std::string_view pattern, std::string_view path, std::vector<std::string>& captures) {
  const std::vector<std::string_view> want = Segments(pattern);
  const std::vector<std::string_view> got = Segments(path);
  if (want.size() != got.size()) return false;
  captures.clear();
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] == "*") {
      if (got[i].empty()) return false;
      captures.emplace_back(got[i]);
    } else if (want[i] != got[i]) {
      return false;
    }
  }
  return true;
}

// The scheme check is case-insensitive over "bearer " including its space. A header of 7
// characters or fewer, such as "Bearer " alone, counts as no token at all, so Dispatch answers
// with the "Full authentication" message.
std::optional<std::string> BearerToken(const httplib::Request& req) {
  const std::string value = req.get_header_value("Authorization");
  if (value.size() <= 7 || strncasecmp(value.c_str(), "bearer ", 7) != 0) return std::nullopt;
  return value.substr(7);
}

// An answer with no body sets only the status. Bodies up to kCopyLimit are copied. Larger ones are
// streamed, and each read is clamped to what is left: a 100000-byte body read at offset 65536 with
// length 65536 writes 34464 bytes.
void Write(const Answer& answer, httplib::Response& res) {
  res.status = answer.status;
  if (!answer.body) return;
  if (answer.body->size() <= kCopyLimit) {
    res.set_content(*answer.body, "application/json");
    return;
  }
  // The lambda holds its own reference, so the text stays alive after the Answer is gone and until
  // httplib has finished reading it.
  std::shared_ptr<const std::string> body = answer.body;
  res.set_content_provider(
      body->size(), "application/json", [body](size_t offset, size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, std::min(length, body->size() - offset));
      });
}

// Returned whenever a route's capture cannot be percent-decoded.
Answer BadPath() { return ErrorAnswer(400, "The path holds a malformed percent-encoding."); }

// A missing parameter and an empty one both give "", so flags compared with "true" or "false"
// count as unset when absent.
std::string Query(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : std::string();
}

Json TokenError(const char* code, const std::string& description) {
  return Json{{"error", code}, {"error_description", description}};
}

// The text of an offering list that never ends: the catalogue's list up to its opening '[', then
// its offerings again and again, comma-separated, handed out piece by piece from the shared
// text, never copied.
class EndlessOfferingList {
 public:
  // opening_ runs up to and including the first '[', and offerings_ is the text between it and the
  // last ']'. Both are views into list_, which this object keeps alive.
  explicit EndlessOfferingList(std::shared_ptr<const std::string> list) : list_(std::move(list)) {
    const std::string_view text = *list_;
    const size_t open = text.find('[');
    const size_t close = text.rfind(']');
    // This covers a missing bracket or nothing between the brackets, as in "[]". It also means
    // offerings_ is never empty, so Next always moves forward.
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) {
      // An empty catalogue still makes a list that looks like one.
      opening_ = "{\"total_results\":1,\"resources\":[";
      offerings_ = R"({"metadata":{"guid":"endless"},"entity":{"label":"endless","active":true}})";
      return;
    }
    opening_ = text.substr(0, open + 1);
    offerings_ = text.substr(open + 1, close - open - 1);
  }

  // The next at most `max` bytes.
  std::string_view Next(size_t max) {
    // Parts cycle 0, 1, 2, 1, 2, …, so the output is the opening, then offerings, ",", offerings,
    // ",", and so on, with no closing bracket. One call never crosses two parts: with 100-byte
    // offerings and max 64, the calls return 64 bytes, then 36, then ",".
    const std::string_view part = part_ == 0 ? opening_ : part_ == 1 ? offerings_ : std::string_view(",");
    const std::string_view piece = part.substr(at_, max);
    at_ += piece.size();
    if (at_ == part.size()) {
      at_ = 0;
      part_ = part_ == 1 ? 2 : 1;
    }
    return piece;
  }

 private:
  std::shared_ptr<const std::string> list_;
  std::string_view opening_;
  std::string_view offerings_;
  int part_ = 0;  // 0: the opening, 1: the offerings, 2: the comma after them
  size_t at_ = 0;
};

}  // namespace

// These name functions are used both to print and to parse, so only these exact lowercase names
// are accepted. The final "" is reached only for a value outside the enumeration.
std::string_view ListenerName(Listener listener) {
  switch (listener) {
    case Listener::kConsole:
      return "console";
    case Listener::kProvisioning:
      return "provisioning";
    case Listener::kToken:
      return "token";
  }
  return "";
}

std::string_view FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kNone:
      return "none";
    case FaultKind::kError:
      return "error";
    case FaultKind::kErrorNoMessage:
      return "error-no-message";
    case FaultKind::kErrorText:
      return "error-text";
    case FaultKind::kGarbage:
      return "garbage";
    case FaultKind::kHang:
      return "hang";
    case FaultKind::kCut:
      return "cut";
    case FaultKind::kEmpty:
      return "empty";
    case FaultKind::kEndless:
      return "endless";
    case FaultKind::kHugeLength:
      return "huge-length";
    case FaultKind::kHugeHeader:
      return "huge-header";
  }
  return "";
}

std::string_view ProvisioningModeName(ProvisioningMode mode) {
  switch (mode) {
    case ProvisioningMode::kOn:
      return "on";
    case ProvisioningMode::kOff:
      return "off";
    case ProvisioningMode::kInfoNotFound:
      return "info-404";
  }
  return "";
}

// The match is exact and case-sensitive: "On" gives no mode.
std::optional<ProvisioningMode> ProvisioningModeFromName(std::string_view name) {
  for (ProvisioningMode mode : kModes) {
    if (ProvisioningModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

// Only plain digits are accepted, so a sign such as "-5" fails, as --offerings -5 does in the
// test. Leading zeros pass ("0404" is 404). At most 9 digits keeps value below 10^9, so the int
// cannot overflow. Both bounds are inclusive.
std::optional<int> ParseNumber(std::string_view text, int min, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// An explicit status always wins. Otherwise the three streaming or oversized faults look like
// success (200) and every other kind defaults to 500.
int StatusOf(const Fault& fault) {
  const bool success_unless_set = fault.kind == FaultKind::kEndless || fault.kind == FaultKind::kHugeLength ||
                                  fault.kind == FaultKind::kHugeHeader;
  return fault.status.value_or(success_unless_set ? 200 : 500);
}

// Checks run in order (kind, status, listeners, count), and the first failure is reported.
// Listeners that are not given keep whatever a default Fault holds. A count of 0 means the fault
// never wears off (see TakeFault).
std::expected<Fault, std::string> MakeFault(std::string_view kind, std::optional<std::string_view> status,
                                            std::optional<std::string_view> listeners,
                                            std::optional<std::string_view> count) {
  Fault fault;
  auto known = std::find_if(std::begin(kFaultKinds), std::end(kFaultKinds),
                            [&](FaultKind k) { return FaultKindName(k) == kind; });
  if (known == std::end(kFaultKinds)) {
    std::string names;
    for (FaultKind k : kFaultKinds) names += (names.empty() ? "" : ", ") + std::string(FaultKindName(k));
    return std::unexpected("unknown fault '" + std::string(kind) + "' (" + names + ")");
  }
  fault.kind = *known;
  if (status) {
    auto value = ParseNumber(*status, 400, 599);
    if (!value) return std::unexpected("fault status must be a number from 400 to 599");
    fault.status = *value;
  }
  if (listeners) {
    fault.listeners.clear();
    // Each comma-separated name must be known. An empty item, as in "console,", is reported as
    // unknown listener ''. Repeated names simply collapse in the set.
    std::string_view rest = *listeners == "all" ? std::string_view("console,provisioning,token") : *listeners;
    while (true) {
      const size_t comma = rest.find(',');
      const std::string_view name = rest.substr(0, comma);
      auto it = std::find_if(std::begin(kListeners), std::end(kListeners),
                             [&](Listener l) { return ListenerName(l) == name; });
      if (it == std::end(kListeners))
        return std::unexpected("unknown listener '" + std::string(name) +
                               "' (console, provisioning, token, all)");
      fault.listeners.insert(*it);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  if (count) {
    auto value = ParseNumber(*count, 0, 1000000);
    if (!value) return std::unexpected("fault count must be a number from 0 to 1000000");
    fault.count = *value;
  }
  return fault;
}

// No server exists yet: URLs, tokens and server() need Start first.
CatalogService::CatalogService(CatalogServiceOptions options)
    : options_(std::move(options)), fault_(options_.fault), mode_(options_.provisioning) {
  catalog_.Seed(options_.generated_offerings, options_.hostile);
  AddRoutes();
}

// Stop skips servers that were never created, so a service that was never started can be
// destroyed.
CatalogService::~CatalogService() { Stop(); }

void CatalogService::AddRoutes() {
  // Broker names keep '+' as a literal plus, unlike the name decoder below.
  auto broker = [](const std::string& raw) {
    return common::http::PercentDecode(raw, common::http::Plus::kItself);
  };
  // Offering labels, GUIDs, icon sizes and template IDs are query-escaped: "+" is a space.
  auto name = [](const std::string& raw) {
    return common::http::PercentDecode(raw, common::http::Plus::kSpace);
  };

  // Routes are tried in table order, and the first whose pattern and method both match handles the
  // request. A PUT or DELETE on /rest/templates/registry therefore reaches the template routes
  // with the id "registry".
  std::vector<Route>& console = routes_[Index(Listener::kConsole)];
  console = {
      {"GET", "/", Access::kPublic,
       [](const Call&) {
         return JsonAnswer(200, Json{{"name", "offerdesk catalog sandbox"}, {"api_version", "2.0"}});
       }},
      {"GET", "/rest/services/getServiceBrokerInfo/*", Access::kUser,
       [this, broker](const Call& c) {
         // c.captures[0] is the raw segment; a failed decode becomes a 400 from BadPath.
         auto n = broker(c.captures[0]);
         return n ? catalog_.FindBroker(BrokerForm::kConsole, *n) : BadPath();
       }},
      {"POST", "/rest/services/newServiceBroker", Access::kAdmin,
       [this](const Call& c) {
         // c.user is set here because admin routes run only after a token has been authenticated.
         // noBSSProxy is on only for the exact value "true".
         return catalog_.CreateBroker(BrokerForm::kConsole, *c.user, c.http.body,
                                      Query(c.http, "noBSSProxy") == "true");
       }},
      {"PUT", "/rest/services/updateServiceBroker", Access::kAdmin,
       [this](const Call& c) {
         // The console form has no broker name in its path, so none is passed. The first flag is
         // set only by syndication=false, the second only by allowRename=true.
         return catalog_.UpdateBroker(BrokerForm::kConsole, std::nullopt, c.http.body,
                                      Query(c.http, "syndication") == "false",
                                      Query(c.http, "allowRename") == "true");
       }},
      {"PUT", "/rest/services/deleteServiceBroker", Access::kAdmin,
       [this](const Call& c) { return catalog_.DeleteBroker(std::nullopt, c.http.body); }},
      {"GET", "/rest/v2/services", Access::kUser,
       [this](const Call& c) {
         // The console lists offerings only with their relations inlined one level deep.
         if (Query(c.http, "inline-relations-depth") != "1") {
           return ErrorAnswer(400, "The offering list needs inline-relations-depth=1.");
         }
         return catalog_.ListOfferings();
       }},
      {"POST", "/rest/services/newServiceOffering/", Access::kAdmin,
       [this](const Call& c) { return catalog_.CreateOffering(c.http.body); }},
      {"PUT", "/rest/services/updateServiceOfferingByName/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto label = name(c.captures[0]);
         return label ? catalog_.UpdateOffering(*label, c.http.body) : BadPath();
       }},
      {"PUT", "/rest/services/serviceOffering/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto guid = name(c.captures[0]);
         return guid ? catalog_.UpdateOfferingMetadata(*guid, c.http.body, Query(c.http, "isNew") == "true")
                     : BadPath();
       }},
      {"DELETE", "/rest/services/deleteServiceOffering/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto label = name(c.captures[0]);
         return label ? catalog_.DeleteOffering(*label) : BadPath();
       }},
      {"PUT", "/rest/services/*/icon/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto guid = name(c.captures[0]);
         auto size = name(c.captures[1]);
         if (!guid || !size) return BadPath();
         // A missing Content-Type is passed as an empty string.
         return catalog_.UploadIcon(*guid, *size, c.http.get_header_value("Content-Type"), c.http.body);
       }},
      {"GET", "/rest/templates/registry", Access::kUser,
       [this](const Call&) { return catalog_.TemplateRegistry(); }},
      {"PUT", "/rest/templates/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto id = name(c.captures[0]);
         return id ? catalog_.RegisterTemplate(*id, c.http.body) : BadPath();
       }},
      {"DELETE", "/rest/templates/*", Access::kAdmin,
       [this, name](const Call& c) {
         auto id = name(c.captures[0]);
         return id ? catalog_.DeregisterTemplate(*id) : BadPath();
       }},
  };

  // The trailing slash matters to Match: the bare "brokers" pattern needs an empty last segment,
  // so it matches only ".../serviceBrokers/", while brokers + "*" needs a non-empty name after it.
  const std::string brokers = "/orv/provisioning/catalog/v2/serviceBrokers/";
  routes_[Index(Listener::kProvisioning)] = {
      {"GET", "/info", Access::kUser,
       [this](const Call&) {
         // In mode off, Dispatch still lets /info through, and it reports false here; in mode
         // info-404 this route is never reached.
         return JsonAnswer(
             200, Json{{"name", "offerdesk sandbox provisioning catalog"},
                       {"version", "2.4.0"},
                       {"supports", {{"service_broker_cli", provisioning() == ProvisioningMode::kOn}}}});
       }},
      {"GET", brokers + "*", Access::kUser,
       [this, broker](const Call& c) {
         auto n = broker(c.captures[0]);
         return n ? catalog_.FindBroker(BrokerForm::kProvisioning, *n) : BadPath();
       }},
      {"POST", brokers, Access::kAdmin,
       [this](const Call& c) {
         return catalog_.CreateBroker(BrokerForm::kProvisioning, *c.user, c.http.body,
                                      Query(c.http, "noBSSProxy") == "true");
       }},
      {"PUT", brokers + "*", Access::kAdmin,
       [this, broker](const Call& c) {
         auto n = broker(c.captures[0]);
         return n ? catalog_.UpdateBroker(BrokerForm::kProvisioning, *n, c.http.body,
                                          Query(c.http, "syndication") == "false",
                                          Query(c.http, "allowRename") == "true")
                  : BadPath();
       }},
      {"DELETE", brokers + "*", Access::kAdmin,
       [this, broker](const Call& c) {
         auto n = broker(c.captures[0]);
         return n ? catalog_.DeleteBroker(*n, c.http.body) : BadPath();
       }},
  };

  // This route is public because Token checks the client's Basic credentials itself.
  routes_[Index(Listener::kToken)] = {
      {"POST", "/oauth/token", Access::kPublic, [this](const Call& c) { return Token(c.http); }},
  };
}

void CatalogService::Start() {
  // Cleared before any server runs, so the streaming and hang handlers of a restarted service do
  // not stop at once.
  stopping_ = false;
  if (options_.https) {
    tls_dir_ = options_.tls_dir;
    // Without a given directory, mkdtemp fills in the XXXXXX of pattern in place. own_tls_dir_
    // marks the directory for removal in Stop; a given directory is left alone.
    if (tls_dir_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "offerdesk-sandbox-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
      tls_dir_ = pattern;
      own_tls_dir_ = true;
    }
    // All three listeners share one certificate and key, and ca_file_ is what clients must trust.
    const TlsFiles files = MakeThrowawayCertificates(tls_dir_);
    ca_file_ = files.ca_file;
    console_ = std::make_unique<LocalServer>(files.cert_file.string(), files.key_file.string());
    provisioning_ = std::make_unique<LocalServer>(files.cert_file.string(), files.key_file.string());
    token_ = std::make_unique<LocalServer>(files.cert_file.string(), files.key_file.string());
  } else {
    console_ = std::make_unique<LocalServer>();
    provisioning_ = std::make_unique<LocalServer>();
    token_ = std::make_unique<LocalServer>();
  }
  // Requests to the control API do not show up in the console's counts.
  console_->IgnoreInCounts(std::string(kControlPrefix));
  for (Listener listener : kListeners) {
    httplib::Server& http = server(listener).server();
    auto handler = [this, listener](const httplib::Request& req, httplib::Response& res) {
      Serve(listener, req, res);
    };
    // The catch-all pattern hands every path to Serve, so routing, 404 and 405 come from Dispatch
    // and not from httplib.
    http.Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler).Patch(".*", handler);
    // Icons and broker documents are small; this keeps a runaway client from filling memory.
    http.set_payload_max_length(32 * 1024 * 1024);
  }
  // Servers start before the issuer is set, because token_url() needs the running token server's
  // URL.
  console_->Start(options_.console_port);
  provisioning_->Start(options_.provisioning_port);
  token_->Start(options_.token_port);

  tokens_.SetIssuer(token_url() + "/oauth/token");
  // One token set is issued for each sandbox user; the accessors below return the latest set of
  // each.
  tokens_.Issue(SandboxAdmin());
  tokens_.Issue(SandboxDeveloper());
  if (options_.expired_token) tokens_.ExpireAccessTokens();
}

// stopping_ is set and waiters are woken before the servers stop. Hanging handlers therefore
// return without waiting for their next 50 ms poll, and streaming providers stop on their next
// call.
void CatalogService::Stop() {
  stopping_ = true;
  hang_cv_.notify_all();
  for (auto* s : {&console_, &provisioning_, &token_}) {
    if (*s) (*s)->Stop();
  }
  // own_tls_dir_ is reset so a second Stop, such as the destructor's, does not remove the
  // directory again.
  if (own_tls_dir_) {
    std::error_code ignored;
    std::filesystem::remove_all(tls_dir_, ignored);
    own_tls_dir_ = false;
  }
}

// Requires Start to have created the servers, since it dereferences them; the token case falls
// through to the final return.
LocalServer& CatalogService::server(Listener listener) const {
  switch (listener) {
    case Listener::kConsole:
      return *console_;
    case Listener::kProvisioning:
      return *provisioning_;
    case Listener::kToken:
      break;
  }
  return *token_;
}

// Before Start these URLs are empty, and control_url() is then just "/_sandbox".
std::string CatalogService::console_url() const { return console_ ? console_->url() : ""; }
std::string CatalogService::provisioning_url() const { return provisioning_ ? provisioning_->url() : ""; }
std::string CatalogService::token_url() const { return token_ ? token_->url() : ""; }
std::string CatalogService::control_url() const { return console_url() + "/_sandbox"; }
std::filesystem::path CatalogService::ca_file() const { return ca_file_; }

// The "bearer " prefix makes the value ready to use as an Authorization header; BearerToken
// accepts it whatever its case.
std::string CatalogService::access_token() const {
  return "bearer " + tokens_.Latest(SandboxAdmin().name).access_token;
}
std::string CatalogService::refresh_token() const {
  return tokens_.Latest(SandboxAdmin().name).refresh_token;
}
std::string CatalogService::developer_access_token() const {
  return "bearer " + tokens_.Latest(SandboxDeveloper().name).access_token;
}

void CatalogService::ExpireAccessTokens() { tokens_.ExpireAccessTokens(); }

// Request handlers read fault_ and mode_ while control calls change them, so every access goes
// through mutex_.
void CatalogService::SetFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

Fault CatalogService::fault() const {
  std::lock_guard lock(mutex_);
  return fault_;
}

void CatalogService::SetProvisioning(ProvisioningMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

ProvisioningMode CatalogService::provisioning() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

ListenerCounts CatalogService::counts(Listener listener) const {
  const LocalServer& s = server(listener);
  return ListenerCounts{s.accepted_connections(), s.requests()};
}

// The server counts and the journal are cleared one after the other, not as one step.
void CatalogService::ResetCounts() {
  for (Listener listener : kListeners) server(listener).ResetCounts();
  std::lock_guard lock(journal_mutex_);
  journal_.clear();
}

// Returns a copy taken under the lock, so callers can read it while requests keep arriving.
std::vector<RecordedRequest> CatalogService::requests() const {
  std::lock_guard lock(journal_mutex_);
  return journal_;
}

Json CatalogService::StateJson() const {
  // One snapshot keeps kind, status, listeners and count consistent with each other. The status
  // shown is StatusOf, so a default of 200 or 500 is reported even when none was set.
  const Fault f = fault();
  Json on = Json::array();
  for (Listener listener : f.listeners) on.push_back(ListenerName(listener));
  Json counts_json = Json::object();
  for (Listener listener : kListeners) {
    const ListenerCounts c = counts(listener);
    counts_json[std::string(ListenerName(listener))] = {{"connections", c.connections},
                                                        {"requests", c.requests}};
  }
  return Json{
      {"console", console_url()},
      {"provisioning", provisioning_url()},
      {"token", token_url()},
      {"ca_file", ca_file_.empty() ? Json() : Json(ca_file_.string())},
      {"access_token", access_token()},
      {"refresh_token", refresh_token()},
      {"developer_access_token", developer_access_token()},
      {"provisioning_mode", ProvisioningModeName(provisioning())},
      {"fault", {{"kind", FaultKindName(f.kind)}, {"status", StatusOf(f)}, {"on", on}, {"count", f.count}}},
      {"counts", counts_json},
      {"offerings", catalog_.offering_count()}};
}

void CatalogService::Serve(Listener listener, const httplib::Request& req, httplib::Response& res) {
  const std::string path = RawPath(req);
  // Control comes first, so a fault on the console listener can always be cleared and control
  // calls are never recorded.
  if (listener == Listener::kConsole && path.starts_with(kControlPrefix)) {
    Write(Control(req), res);
    return;
  }
  // Requests are recorded before the fault check, so faulted requests are recorded too; the target
  // keeps its query string.
  if (options_.record_requests) {
    std::lock_guard lock(journal_mutex_);
    journal_.push_back(RecordedRequest{listener, req.method, req.target.empty() ? req.path : req.target,
                                       req.get_header_value("Authorization"), req.body});
  }
  // TakeFault also uses up one of the fault's count, so the check and the decrement happen
  // together under the lock.
  if (std::optional<Fault> fault = TakeFault(listener)) {
    ApplyFault(*fault, req, res);
    return;
  }
  Write(Dispatch(listener, path, req, res), res);
}

Answer CatalogService::Dispatch(Listener listener, const std::string& path, const httplib::Request& req,
                                httplib::Response& res) {
  // Provisioning modes act before routing and authentication: info-404 answers 404 for every path,
  // /info included, and off answers 404 for all paths but /info.
  if (listener == Listener::kProvisioning) {
    const ProvisioningMode mode = provisioning();
    if (mode == ProvisioningMode::kInfoNotFound)
      return ErrorAnswer(404, "Nothing is served at " + path + ".");
    if (mode == ProvisioningMode::kOff && path != "/info")
      return ErrorAnswer(404, "This provisioning catalog does not serve service broker requests.");
  }
  // A route whose pattern matches but whose method differs only marks the path as known. For
  // example, GET /rest/services/newServiceBroker ends in 405, and no token is checked for it.
  bool path_known = false;
  for (const Route& route : routes_[Index(listener)]) {
    std::vector<std::string> captures;
    if (!Match(route.pattern, path, captures)) continue;
    path_known = true;
    if (req.method != route.method) continue;
    std::optional<SandboxUser> user;
    // The token is checked only once both pattern and method match, so the 401 message can tell a
    // missing token from a refused one.
    if (route.access != Access::kPublic) {
      const std::optional<std::string> token = BearerToken(req);
      if (token) user = tokens_.Authenticate(*token);
      if (!user) {
        res.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return ErrorAnswer(
            401, token ? "The access token is invalid or has expired."
                       : "Full authentication is required: send \"Authorization: bearer <token>\".");
      }
      if (route.access == Access::kAdmin && !user->admin)
        return ErrorAnswer(
            403, "You are not authorized to perform the requested action: it needs administrator rights.");
    }
    // The Call points at the local user, so the pointer is valid only while the handler runs.
    return route.handle(Call{req, std::move(captures), user ? &*user : nullptr});
  }
  if (path_known) return ErrorAnswer(405, "Method " + req.method + " is not allowed on " + path + ".");
  return ErrorAnswer(404, "Nothing is served at " + path + ".");
}

// The Basic header must be exactly 10 characters: "basic " in any case followed by one fixed
// 4-character credential.
Answer CatalogService::Token(const httplib::Request& req) {
  const std::string authorization = req.get_header_value("Authorization");
  // The command line's OAuth client: id "cf", empty secret.
  if (authorization.size() != 10 || strncasecmp(authorization.c_str(), "basic ", 6) != 0 ||
      authorization.substr(6) != "Y2Y6")
    return JsonAnswer(401, TokenError("unauthorized", "Bad client credentials"));
  // This is a prefix check, so a charset suffix on the content type is accepted.
  if (!req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
    return JsonAnswer(400, TokenError("invalid_request", "The token request must be an URL-encoded form"));
  // Query reads the form fields, which httplib merges into the request parameters for a
  // URL-encoded body.
  if (Query(req, "grant_type") != "refresh_token")
    return JsonAnswer(400,
                      TokenError("unsupported_grant_type", "Only the refresh_token grant is served here"));
  const std::string refresh = Query(req, "refresh_token");
  if (refresh.empty()) return JsonAnswer(400, TokenError("invalid_request", "Missing refresh_token"));
  const std::optional<IssuedTokens> issued = tokens_.Refresh(refresh);
  // This authorisation server spells the code with a hyphen; clients tell a refused token
  // from other failures by it.
  if (!issued) return JsonAnswer(401, TokenError("invalid-token", "Token has expired or was revoked"));
  // The scope is derived from the refreshed access token's user. expires_in is a fixed value, and
  // jti is the last 16 characters of the access token.
  const std::optional<SandboxUser> user = tokens_.Authenticate(issued->access_token);
  return JsonAnswer(200,
                    Json{{"access_token", issued->access_token},
                         {"token_type", "bearer"},
                         {"refresh_token", issued->refresh_token},
                         {"expires_in", 43199},
                         {"scope", user && user->admin ? "openid cloud_controller.admin cloud_controller.read"
                                                       : "openid cloud_controller.read"},
                         {"jti", issued->access_token.substr(issued->access_token.size() - 16)}});
}

// A fault applies only while its kind is not none and its listeners include this one. With count
// 2, the first two matching requests take the fault (count goes 2 to 1, then 1 to 0 and kind
// becomes none), and the third is served normally. A count of 0 never wears off.
std::optional<Fault> CatalogService::TakeFault(Listener listener) {
  std::lock_guard lock(mutex_);
  if (fault_.kind == FaultKind::kNone || !fault_.listeners.contains(listener)) return std::nullopt;
  Fault taken = fault_;
  if (fault_.count > 0 && --fault_.count == 0) fault_.kind = FaultKind::kNone;
  return taken;
}

// The status from StatusOf is used by every kind except garbage, cut and empty, which always
// answer 200, and hang, which answers 503.
void CatalogService::ApplyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res) {
  const int status = StatusOf(fault);
  switch (fault.kind) {
    case FaultKind::kNone:
      return;
    case FaultKind::kError:
      Write(ErrorAnswer(status, "The catalog service failed (status " + std::to_string(status) +
                                    "); try again later."),
            res);
      return;
    // This has the same status as kError but a JSON body that carries no message.
    case FaultKind::kErrorNoMessage:
      Write(JsonAnswer(status, Json{{"status", status}, {"statusCode", status}}), res);
      return;
    case FaultKind::kErrorText:
      res.status = status;
      res.set_content(options_.hostile
                          ? HostileErrorPage(status)
                          : "<html><head><title>" + std::to_string(status) +
                                "</title></head><body><h1>Service unavailable</h1><p>The gateway could not "
                                "reach the service.</p></body></html>\n",
                      "text/html");
      return;
    case FaultKind::kGarbage:
      res.status = 200;
      res.set_content(
          "<!DOCTYPE html><html><head><title>Sign in</title></head><body><form action=\"/login\">"
          "Your session has ended; please sign in again.</form></body></html>\n",
          "text/html");
      return;
    case FaultKind::kHang: {
      // The handler polls every 50 ms until Stop is called or the client closes its side, which
      // PeerWatch detects from the connection's two ports. The timed wait is needed because a peer
      // going away never signals hang_cv_.
      const PeerWatch peer(req.local_port, req.remote_port);
      std::unique_lock lock(hang_mutex_);
      while (!stopping_ && !peer.Gone()) hang_cv_.wait_for(lock, std::chrono::milliseconds(50));
      res.status = 503;
      res.set_content("The sandbox stopped before answering.\n", "text/plain");
      return;
    }
    case FaultKind::kCut: {
      // The real list, so that what arrives is a plausible start of an answer.
      std::shared_ptr<const std::string> body = catalog_.ListOfferings().body;
      // Content-Length announces the whole list, but only its first half is written, and returning
      // false makes httplib give up the connection. For example, a 1000-byte list sends 500 bytes.
      res.status = 200;
      res.set_content_provider(body->size(), "application/json",
                               [body](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
      return;
    }
    case FaultKind::kEmpty:
      res.status = 200;
      res.set_content("", "application/json");
      return;
    // Every call of the chunked provider hands out the next piece of at most 64 KiB. stopping_ is
    // checked on each call so Stop ends the stream.
    case FaultKind::kEndless: {
      auto list = std::make_shared<EndlessOfferingList>(catalog_.ListOfferings().body);
      res.status = status;
      // Ends when a write fails (the client went away or stopped reading for the server's write
      // time-out) or the service stops.
      res.set_chunked_content_provider("application/json", [this, list](size_t, httplib::DataSink& sink) {
        if (stopping_) return false;
        const std::string_view piece = list->Next(kEndlessPiece);
        return sink.write(piece.data(), piece.size());
      });
      return;
    }
    case FaultKind::kHugeLength: {
      auto list = std::make_shared<EndlessOfferingList>(catalog_.ListOfferings().body);
      res.status = status;
      // Content-Length announces kHugeLength, 8589934592 bytes, and each call writes at most the
      // smaller of httplib's requested length and 64 KiB.
      res.set_content_provider(kHugeLength, "application/json",
                               [this, list](size_t, size_t length, httplib::DataSink& sink) {
                                 if (stopping_) return false;
                                 const std::string_view piece = list->Next(std::min(length, kEndlessPiece));
                                 return sink.write(piece.data(), piece.size());
                               });
      return;
    }
    case FaultKind::kHugeHeader: {
      res.status = status;
      // Moved in, not copied: cpp-httplib builds the head in memory before sending it. Headers go
      // out sorted by name: the long line first.
      res.headers.emplace("X-Padding", std::string(kHugeHeaderLine, 'x'));
      for (int i = 0; i < kHugeHeaderLines; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "X-Padding-%04d", i);
        res.headers.emplace(name, std::string(kHugeHeaderLinesLength, 'x'));
      }
      // The offering list is sent only when the status is below 400. Because MakeFault allows only
      // 400 to 599, that means the default status of 200.
      Write(status < 400 ? catalog_.ListOfferings()
                         : ErrorAnswer(status, "The catalog service failed (status " +
                                                   std::to_string(status) + "); try again later."),
            res);
      return;
    }
  }
}

Answer CatalogService::Control(const httplib::Request& req) {
  const std::string path = RawPath(req);
  // The action is the raw remainder of the path after the prefix, for example "fault" for
  // /_sandbox/fault.
  const std::string action = path.substr(kControlPrefix.size());
  // Unlike Query, this tells a missing parameter from an empty one. "?status=" is therefore
  // rejected by MakeFault, while leaving status out keeps the default.
  auto param = [&](const char* key) -> std::optional<std::string> {
    if (!req.has_param(key)) return std::nullopt;
    return req.get_param_value(key);
  };
  if (action == "state" && req.method == "GET") return JsonAnswer(200, StateJson());
  // Only GET state, DELETE fault and POST actions go further. A POST to "state" reaches the final
  // branch and gets "Unknown control action".
  if (req.method != "POST" && !(action == "fault" && req.method == "DELETE")) {
    return ErrorAnswer(404,
                       "Control API: GET /_sandbox/state; POST /_sandbox/expire-token, /_sandbox/fault, "
                       "/_sandbox/provisioning, /_sandbox/reset-counts; DELETE /_sandbox/fault.");
  }
  if (action == "expire-token") {
    ExpireAccessTokens();
  } else if (action == "fault") {
    // DELETE always sets kind none, but it still validates any status, on and count given; a POST
    // without kind fails as unknown fault ''.
    const std::string kind = req.method == "DELETE" ? "none" : Query(req, "kind");
    const std::optional<std::string> status = param("status"), on = param("on"), count = param("count");
    auto made = MakeFault(kind, status, on, count);
    if (!made) return ErrorAnswer(400, made.error());
    // The whole fault is replaced, so its count starts again from the new value.
    SetFault(*made);
  } else if (action == "provisioning") {
    auto mode = ProvisioningModeFromName(Query(req, "mode"));
    if (!mode) return ErrorAnswer(400, "mode must be on, off or info-404");
    SetProvisioning(*mode);
  } else if (action == "reset-counts") {
    ResetCounts();
  } else {
    return ErrorAnswer(404, "Unknown control action '" + action + "'.");
  }
  // Each successful action answers with the full state, just as GET state does.
  return JsonAnswer(200, StateJson());
}

}  // namespace offerdesk::tools
