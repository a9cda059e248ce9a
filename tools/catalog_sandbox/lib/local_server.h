#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <httplib.h>

namespace offerdesk::tools {

// A cpp-httplib server on 127.0.0.1 with an ephemeral port, run on its own thread for the
// lifetime of the object. Register handlers on server() before calling Start().
class LocalServer {
 public:
  LocalServer();
  // HTTPS with the given PEM certificate and key files.
  LocalServer(const std::string& cert_path, const std::string& key_path);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  httplib::Server& server() { return *server_; }
  // Binds (to `port`, or an ephemeral port when 0), starts the listening thread and waits
  // until it accepts connections. A pre-routing handler set on server() afterwards replaces
  // the counting.
  void Start(int port = 0);
  void Stop();

  int port() const { return port_; }
  bool tls() const { return tls_; }
  // "http://127.0.0.1:<port>", or "https://localhost:<port>" with TLS.
  std::string url() const;

  // Requests whose path starts with `prefix` are left out of the counts below (a test's own
  // side channel must not look like the client's traffic).
  void IgnoreInCounts(std::string prefix);
  // Number of client connections that have carried at least one counted request since the
  // start or the last ResetCounts().
  int accepted_connections() const;
  // Number of counted requests since the start or the last ResetCounts().
  int requests() const;
  void ResetCounts();

 private:
  void KeepConnections();
  void Count(const httplib::Request& req);

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listen_ended_{false};
  mutable std::mutex mutex_;
  std::string ignored_prefix_;
  std::set<unsigned long long> connections_;
  int requests_ = 0;
};

}  // namespace offerdesk::tools
