#pragma once

#include <atomic>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog_state.h"
#include "local_server.h"
#include "token_store.h"

namespace offerdesk::tools {

// The three services a client talks to, each on its own listener (its own port), so the
// connections a client opens can be counted per host.
enum class Listener { kConsole, kProvisioning, kToken };

// Ways a deployment in trouble answers.
enum class FaultKind {
  kNone,
  kError,           // the fault's status with a JSON body carrying a "message"
  kErrorNoMessage,  // the fault's status with a JSON body without "message"
  kErrorText,       // the fault's status with an HTML page, as a proxy in front would send
  kGarbage,         // 200 with a body that is not JSON
  kHang,            // no answer until the client gives up or the service stops
  kCut,             // 200 announcing a whole body, then the connection closes halfway through it
  kEmpty,           // 200 with an empty body
  // Answers a client must bound (200 unless the fault names a status):
  kEndless,     // a chunked offering list that never ends, until the client goes or the service stops
  kHugeLength,  // Content-Length: 8 GiB, then that list without end
  kHugeHeader,  // a header line of 1 MiB and 1,000 more of 1,000 bytes, then a small list
};

// What the provisioning catalog says about itself.
enum class ProvisioningMode {
  kOn,            // "/info" says it serves the broker requests, and it does
  kOff,           // "/info" says it does not; its broker paths answer 404
  kInfoNotFound,  // nothing there: every path, "/info" too, answers 404
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  // The answer's status: the three error kinds' (500 unless set), and the status the answers
  // that must be bounded carry instead of 200 when set.
  std::optional<int> status = std::nullopt;
  std::set<Listener> listeners = {Listener::kConsole, Listener::kProvisioning};
  int count = 0;  // number of requests it hits before it clears itself; 0: until replaced
};

// The status a fault's answer carries.
int StatusOf(const Fault& fault);

// The names the command line and the control API use for these values.
std::string_view ListenerName(Listener listener);
std::string_view FaultKindName(FaultKind kind);
std::string_view ProvisioningModeName(ProvisioningMode mode);
std::optional<ProvisioningMode> ProvisioningModeFromName(std::string_view name);
// A whole number in [min, max], written in decimal digits only.
std::optional<int> ParseNumber(std::string_view text, int min, int max);
// A fault from its settings as texts: the kind's name ("none" clears), a status (400 to 599),
// a comma-separated list of listeners ("console", "provisioning", "token" or "all") and a
// count. Unset texts keep the defaults of `Fault`. The error is a message for the user.
std::expected<Fault, std::string> MakeFault(std::string_view kind, std::optional<std::string_view> status,
                                            std::optional<std::string_view> listeners,
                                            std::optional<std::string_view> count);

struct CatalogServiceOptions {
  bool https = false;
  // Where the throw-away CA and server certificate are written; empty: a new temporary
  // directory, removed when the service stops.
  std::filesystem::path tls_dir;
  int console_port = 0;  // 0: any free port
  int provisioning_port = 0;
  int token_port = 0;
  int generated_offerings = 0;
  // Seed a hostile partner's broker, offering and template too (AddHostileRecords).
  bool hostile = false;
  ProvisioningMode provisioning = ProvisioningMode::kOn;
  Fault fault;
  bool expired_token = false;  // start with the printed access token already expired
  // Keep every request, body included, for requests(). Off, nothing is kept: a sandbox that
  // runs for long or serves large catalogues would otherwise grow without end.
  bool record_requests = false;
};

// One request as it arrived, for tests that check what a client put on the wire.
struct RecordedRequest {
  Listener listener;
  std::string method;
  std::string target;  // path and query as the client wrote them, still percent-encoded
  std::string authorization;
  std::string body;
};

struct ListenerCounts {
  int connections = 0;  // client connections that carried at least one request
  int requests = 0;
};

// A local catalog service on 127.0.0.1: the console API (brokers, offerings, templates), the
// provisioning catalog (its "/info" and the broker collection) and the authorisation server's
// token endpoint, over one in-memory catalogue, each on a listener of its own. Switches make
// it behave like a deployment in trouble; they can be set through the options, this class, or
// the control API under "/_sandbox/" on the console listener (which is left out of the counts).
class CatalogService {
 public:
  explicit CatalogService(CatalogServiceOptions options = {});
  ~CatalogService();
  CatalogService(const CatalogService&) = delete;
  CatalogService& operator=(const CatalogService&) = delete;

  // Makes the certificates (HTTPS), starts the three listeners and issues the seeded users'
  // tokens. Throws std::runtime_error when a port is taken or the certificates cannot be made.
  void Start();
  // Ends held-back answers, stops the listeners and removes a temporary certificate directory.
  void Stop();

  std::string console_url() const;
  std::string provisioning_url() const;
  std::string token_url() const;
  std::string control_url() const;  // console_url() + "/_sandbox"
  // The CA certificate clients trust (SSL_CERT_FILE); empty over plain HTTP.
  std::filesystem::path ca_file() const;

  // The administrator's most recently issued tokens; the access token in the form the
  // Authorization header and the host's configuration take it: "bearer <token>".
  std::string access_token() const;
  std::string refresh_token() const;
  // A user without administrator rights ("bearer <token>").
  std::string developer_access_token() const;

  // Every access token issued so far is refused (401) from now on; refresh tokens still work.
  void ExpireAccessTokens();
  void SetFault(const Fault& fault);
  Fault fault() const;
  void SetProvisioning(ProvisioningMode mode);
  ProvisioningMode provisioning() const;
  ListenerCounts counts(Listener listener) const;
  // Forgets the counts and the recorded requests.
  void ResetCounts();
  // Every request since the start or the last ResetCounts, control requests left out, in the
  // order they arrived; always empty unless the options' record_requests is on.
  std::vector<RecordedRequest> requests() const;
  // URLs, tokens, switches and counts, as the control API reports them.
  nlohmann::ordered_json StateJson() const;

  CatalogState& catalog() { return catalog_; }

 private:
  enum class Access { kPublic, kUser, kAdmin };
  // One request as a route's handler sees it: the "*" segments of its pattern, still
  // percent-encoded, and the user its token speaks for (null on public routes).
  struct Call {
    const httplib::Request& http;
    std::vector<std::string> captures;
    const SandboxUser* user;
  };
  struct Route {
    std::string method;
    std::string pattern;  // a path whose "*" segments match any one non-empty segment
    Access access;
    std::function<Answer(const Call&)> handle;
  };
  void AddRoutes();
  void Serve(Listener listener, const httplib::Request& req, httplib::Response& res);
  Answer Dispatch(Listener listener, const std::string& path, const httplib::Request& req,
                  httplib::Response& res);
  Answer Control(const httplib::Request& req);
  std::optional<Fault> TakeFault(Listener listener);
  void ApplyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res);
  Answer Token(const httplib::Request& req);
  LocalServer& server(Listener listener) const;

  CatalogServiceOptions options_;
  CatalogState catalog_;
  TokenStore tokens_;
  std::filesystem::path tls_dir_;
  bool own_tls_dir_ = false;
  std::filesystem::path ca_file_;
  std::unique_ptr<LocalServer> console_;
  std::unique_ptr<LocalServer> provisioning_;
  std::unique_ptr<LocalServer> token_;
  mutable std::mutex mutex_;
  Fault fault_;
  ProvisioningMode mode_;
  std::atomic<bool> stopping_{false};
  std::mutex hang_mutex_;
  std::condition_variable hang_cv_;
  std::vector<Route> routes_[3];  // by Listener
  mutable std::mutex journal_mutex_;
  std::vector<RecordedRequest> journal_;
};

}  // namespace offerdesk::tools
