#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/helpers/unique_handle.h"

namespace offerdesk::testing {

// One request a proxy received.
struct ProxiedRequest {
  std::string line;           // "GET http://host:port/path HTTP/1.1", "CONNECT host:port HTTP/1.1"
  std::string authorization;  // its Proxy-Authorization value, "" when it had none
  std::string head;           // the request line and every header, as received
};

struct ForwardProxyOptions {
  // Host names the proxy connects to at the given address instead of looking them up: a test
  // names a local service by a name that is not loopback, which clients never send through a
  // proxy, and only the proxy knows where it is.
  std::map<std::string, std::string> hosts;
  // When set, a request whose Proxy-Authorization is not exactly this is answered 407.
  std::string required_authorization;
};

// A small HTTP forward proxy on 127.0.0.1 for end-to-end tests. A request in absolute form goes
// to its origin in origin form (with "Connection: close"), and the origin's whole answer comes
// back, after which the client's connection is closed. CONNECT opens a tunnel that relays bytes
// both ways until either side closes. Every request is recorded before it is served.
class ForwardProxy {
 public:
  explicit ForwardProxy(ForwardProxyOptions options = {});
  // Stops: every connection is closed and every thread joined.
  ~ForwardProxy();
  ForwardProxy(const ForwardProxy&) = delete;
  ForwardProxy& operator=(const ForwardProxy&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>", or with a user part: "http://user:password@127.0.0.1:<port>".
  std::string url() const;
  std::string url(const std::string& user, const std::string& password) const;
  std::vector<ProxiedRequest> requests() const;

 private:
  void Accept();
  void Serve(int client);
  void Forward(int client, const std::string& method, const std::string& target, const std::string& version,
               const std::vector<std::pair<std::string, std::string>>& headers, std::string rest);
  void Tunnel(int client, const std::string& authority, std::string rest);
  // Reads into `buffer` once; false at the end of the stream, on an error or when stopping.
  bool ReadSome(int fd, std::string& buffer);
  common::helpers::UniqueFd Connect(const std::string& host, const std::string& port) const;

  ForwardProxyOptions options_;
  common::helpers::UniqueFd listener_;
  int port_ = 0;
  // A pipe whose read end turns readable when the proxy stops.
  common::helpers::UniqueFd wake_read_, wake_write_;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<ProxiedRequest> requests_;
};

}  // namespace offerdesk::testing
