#include "local_server.h"

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace offerdesk::tools {
namespace {

// Each accepted connection is served whole by one task on one worker thread, so the task's
// number tells connections apart exactly, where client ports may be reused.
thread_local unsigned long long t_connection = 0;
std::atomic<unsigned long long> g_next_connection{0};

class NumberedTasks : public httplib::TaskQueue {
 public:
  explicit NumberedTasks(size_t threads) : pool_(threads) {}
  void enqueue(std::function<void()> fn) override {
    const unsigned long long id = ++g_next_connection;
    pool_.enqueue([fn = std::move(fn), id] {
      t_connection = id;
      fn();
      t_connection = 0;
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
};

// Enough workers that a few hanging answers and idle kept-alive connections leave room for
// the next client.
constexpr size_t kWorkers = 16;

}  // namespace

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()) { KeepConnections(); }

LocalServer::LocalServer(const std::string& cert_path, const std::string& key_path)
    : server_(std::make_unique<httplib::SSLServer>(cert_path.c_str(), key_path.c_str())), tls_(true) {
  if (!server_->is_valid()) throw std::runtime_error("LocalServer: invalid TLS certificate or key");
  KeepConnections();
}

void LocalServer::KeepConnections() {
  // cpp-httplib closes a connection after 5 requests by default; a client's whole command run
  // must fit on one connection so that connection reuse can be observed.
  server_->set_keep_alive_max_count(1000);
  // Headers and body go out in two writes; without this the second waits for the client's
  // delayed acknowledgement (about 40 ms) and every exchange looks that slow.
  server_->set_tcp_nodelay(true);
  server_->new_task_queue = [] { return new NumberedTasks(kWorkers); };
  // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server bind a port that
  // is taken and share its clients; a taken port must be reported instead.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Start(int port) {
  // An answer written to a client that has gone away must fail the write, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    Count(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0)
    throw std::runtime_error("cannot listen on 127.0.0.1" + (port ? ":" + std::to_string(port) : ""));
  listen_ended_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listen_ended_ = true;
  });
  // A listen that fails at once never runs: report it instead of waiting for it forever.
  while (!server_->is_running()) {
    if (listen_ended_) {
      thread_.join();
      throw std::runtime_error("cannot serve on " + url());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LocalServer::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

void LocalServer::Count(const httplib::Request& req) {
  std::lock_guard lock(mutex_);
  if (!ignored_prefix_.empty() && req.path.starts_with(ignored_prefix_)) return;
  connections_.insert(t_connection);
  ++requests_;
}

void LocalServer::IgnoreInCounts(std::string prefix) {
  std::lock_guard lock(mutex_);
  ignored_prefix_ = std::move(prefix);
}

int LocalServer::accepted_connections() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(connections_.size());
}

int LocalServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalServer::ResetCounts() {
  std::lock_guard lock(mutex_);
  connections_.clear();
  requests_ = 0;
}

// A TLS server is named by the host name its certificate carries, as real servers are (some TLS
// stacks, wine's among them, check an address in a certificate less readily than a name).
std::string LocalServer::url() const {
  return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_);
}

}  // namespace offerdesk::tools
