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
  // until it accepts connections. A logger set on server() afterwards replaces the connection
  // counting.
  void Start(int port = 0);
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https).
  std::string url() const;
  // Number of distinct client connections (told apart by their client port) that have
  // carried at least one request so far.
  int accepted_connections() const;

 private:
  void KeepConnections();

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listen_ended_{false};
  mutable std::mutex mutex_;
  std::set<int> client_ports_;
};

}  // namespace offerdesk::tools
