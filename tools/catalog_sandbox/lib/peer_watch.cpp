/*
 * Finds, among this process's own open descriptors, the socket joining a given local port to a
 * given remote port, then checks without blocking whether its peer has closed it.
 */
#include "peer_watch.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace offerdesk::tools {
namespace {

// Returns the port in host order; -1 for any family other than IPv4 or IPv6.
int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

}  // namespace

PeerWatch::PeerWatch(int local_port, int remote_port) {
  std::error_code error;
  // The error code keeps an unreadable directory from throwing; the loop then finds nothing.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    sockaddr_storage local{}, peer{};
    socklen_t local_size = sizeof local, peer_size = sizeof peer;
    // Descriptors that are not connected sockets fail one of these calls and are skipped.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0)
      continue;
    if (PortOf(local) == local_port && PortOf(peer) == remote_port) {
      fd_ = fd;
      return;
    }
  }
}

bool PeerWatch::Gone() const {
  if (fd_ < 0) return false;
  pollfd watch{fd_, POLLIN | POLLRDHUP, 0};
  // A zero timeout makes this a check, never a wait; no events or a poll error count as still
  // connected.
  if (poll(&watch, 1, 0) <= 0) return false;
  if (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
  char byte;
  // The socket is readable with no hangup flag: a peeked read of zero bytes means an orderly
  // close, and pending data stays for its reader.
  return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace offerdesk::tools
