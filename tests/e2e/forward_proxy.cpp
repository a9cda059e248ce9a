#include "e2e/forward_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "common/helpers/ascii.h"

namespace offerdesk::testing {

using common::helpers::UniqueFd;

namespace {

// The longest request head the proxy reads; a longer one is refused.
constexpr std::size_t kMaxHead = 64 * 1024;

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Answer(int fd, const std::string& status, const std::string& extra_headers = "") {
  SendAll(fd,
          "HTTP/1.1 " + status + "\r\n" + extra_headers + "Content-Length: 0\r\nConnection: close\r\n\r\n");
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// "host:port" or "[v6]:port" split in two; false when there is no port.
bool SplitAuthority(const std::string& authority, std::string& host, std::string& port) {
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string::npos || colon + 1 == authority.size()) return false;
  host = authority.substr(0, colon);
  port = authority.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return !host.empty();
}

}  // namespace

ForwardProxy::ForwardProxy(ForwardProxyOptions options) : options_(std::move(options)) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the proxy's pipe");
  wake_read_ = UniqueFd(wake[0]);
  wake_write_ = UniqueFd(wake[1]);
  listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (!listener_ || ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.Get(), 16) != 0 ||
      ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

ForwardProxy::~ForwardProxy() {
  stopping_ = true;
  // Never read: every poll() that watches it returns from now on.
  [[maybe_unused]] const ssize_t written = ::write(wake_write_.Get(), "x", 1);
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

std::string ForwardProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string ForwardProxy::url(const std::string& user, const std::string& password) const {
  return "http://" + user + ":" + password + "@127.0.0.1:" + std::to_string(port_);
}

std::vector<ProxiedRequest> ForwardProxy::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ForwardProxy::Accept() {
  for (;;) {
    pollfd fds[2] = {{listener_.Get(), POLLIN, 0}, {wake_read_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (stopping_ || fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) continue;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, client = std::move(client)] { Serve(client.Get()); });
  }
}

bool ForwardProxy::ReadSome(int fd, std::string& buffer) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_read_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (stopping_ || fds[1].revents != 0) return false;
    char chunk[16 * 1024];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

UniqueFd ForwardProxy::Connect(const std::string& host, const std::string& port) const {
  const auto mapped = options_.hosts.find(common::helpers::ToLowerASCII(host));
  const std::string address = mapped != options_.hosts.end() ? mapped->second : host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.c_str(), port.c_str(), &hints, &found) != 0) return UniqueFd();
  UniqueFd fd;
  for (addrinfo* a = found; a != nullptr && !fd; a = a->ai_next) {
    fd = UniqueFd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (fd && ::connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) fd.Close();
  }
  ::freeaddrinfo(found);
  return fd;
}

void ForwardProxy::Serve(int client) {
  std::string buffer;
  std::size_t end = std::string::npos;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHead || !ReadSome(client, buffer)) return;
  }
  std::string rest = buffer.substr(end + 4);
  const std::string head = buffer.substr(0, end + 2);

  std::size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  std::vector<std::pair<std::string, std::string>> headers;
  std::string authorization;
  for (std::size_t at = line_end + 2; at < head.size();) {
    const std::size_t next = head.find("\r\n", at);
    const std::string field = head.substr(at, next - at);
    at = next + 2;
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    std::string name = field.substr(0, colon);
    std::string value = Trim(std::string_view(field).substr(colon + 1));
    if (common::helpers::ToLowerASCII(name) == "proxy-authorization") authorization = value;
    headers.emplace_back(std::move(name), std::move(value));
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({line, authorization, head});
  }

  const std::size_t first_space = line.find(' ');
  const std::size_t second_space = line.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) {
    Answer(client, "400 Bad Request");
    return;
  }
  const std::string method = line.substr(0, first_space);
  const std::string target = line.substr(first_space + 1, second_space - first_space - 1);
  const std::string version = line.substr(second_space + 1);
  if (!options_.required_authorization.empty() && authorization != options_.required_authorization) {
    Answer(client, "407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"test proxy\"\r\n");
    return;
  }
  if (method == "CONNECT") {
    Tunnel(client, target, std::move(rest));
  } else {
    Forward(client, method, target, version, headers, std::move(rest));
  }
}

void ForwardProxy::Forward(int client, const std::string& method, const std::string& target,
                           const std::string& version,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           std::string rest) {
  constexpr std::string_view kScheme = "http://";
  if (!target.starts_with(kScheme)) {
    Answer(client, "400 Bad Request");
    return;
  }
  const std::size_t path_start = target.find('/', kScheme.size());
  const std::string authority = target.substr(kScheme.size(), path_start - kScheme.size());
  const std::string path = path_start == std::string::npos ? "/" : target.substr(path_start);
  std::string host;
  std::string port;
  if (!SplitAuthority(authority, host, port)) {
    host = authority;
    port = "80";
  }

  std::size_t body_length = 0;
  std::string request = method + " " + path + " " + version + "\r\n";
  for (const auto& [name, value] : headers) {
    const std::string lower = common::helpers::ToLowerASCII(name);
    if (lower == "content-length" &&
        std::from_chars(value.data(), value.data() + value.size(), body_length).ec != std::errc()) {
      Answer(client, "400 Bad Request");
      return;
    }
    if (lower == "transfer-encoding") {
      Answer(client, "501 Not Implemented");  // only bodies of a stated length
      return;
    }
    // Hop-by-hop: this proxy's and this connection's, not the origin's.
    if (lower == "proxy-authorization" || lower == "proxy-connection" || lower == "connection" ||
        lower == "keep-alive") {
      continue;
    }
    request += name + ": " + value + "\r\n";
  }
  request += "Connection: close\r\n\r\n";
  while (rest.size() < body_length) {
    if (!ReadSome(client, rest)) return;
  }
  request += rest.substr(0, body_length);

  const UniqueFd origin = Connect(host, port);
  if (!origin) {
    Answer(client, "502 Bad Gateway");
    return;
  }
  std::string answer;
  if (SendAll(origin.Get(), request)) {
    while (ReadSome(origin.Get(), answer)) {
    }
  }
  if (answer.empty()) {
    Answer(client, "502 Bad Gateway");
    return;
  }
  SendAll(client, answer);
}

void ForwardProxy::Tunnel(int client, const std::string& authority, std::string rest) {
  std::string host;
  std::string port;
  const UniqueFd origin = SplitAuthority(authority, host, port) ? Connect(host, port) : UniqueFd();
  if (!origin) {
    Answer(client, "502 Bad Gateway");
    return;
  }
  if (SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") && SendAll(origin.Get(), rest)) {
    char chunk[16 * 1024];
    for (bool open = true; open;) {
      pollfd fds[3] = {{client, POLLIN, 0}, {origin.Get(), POLLIN, 0}, {wake_read_.Get(), POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (stopping_ || fds[2].revents != 0) break;
      for (int i = 0; i < 2 && open; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
        open = n > 0 && SendAll(fds[1 - i].fd, std::string_view(chunk, static_cast<std::size_t>(n)));
      }
    }
  }
}

}  // namespace offerdesk::testing
