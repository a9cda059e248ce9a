#include "local_server.h"

#include <chrono>
#include <stdexcept>

namespace offerdesk::tools {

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
}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Start(int port) {
  server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    std::lock_guard lock(mutex_);
    client_ports_.insert(req.remote_port);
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

int LocalServer::accepted_connections() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(client_ports_.size());
}

std::string LocalServer::url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace offerdesk::tools
