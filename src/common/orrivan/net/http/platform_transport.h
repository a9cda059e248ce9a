#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "common/orrivan/net/http/transport.h"
#include "common/orrivan/net/http/transport_common.h"

namespace offerdesk::common::http {

// Connection settings of the platform's transport.
struct TransportOptions {
  // Time to set up a connection, TCP and TLS handshake together (under WinHTTP: the name lookup
  // and TCP; its TLS handshake waits as long as any transfer may).
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
  // Idle time before TCP keep-alive probes start, and the interval between them (libcurl's;
  // WinHTTP keeps its connections by its own rules).
  std::chrono::seconds keep_alive = std::chrono::seconds(30);
  // Time limit of each whole exchange; zero means none. A request's own deadline, when
  // earlier, wins.
  std::chrono::milliseconds timeout = std::chrono::milliseconds(0);
  // Without a time limit, an exchange during which nothing moves on the connection for this
  // long, no byte received and none sent, is given up: a dead connection never holds a command
  // forever, while a slow answer that keeps arriving is never cut. Zero means none.
  std::chrono::milliseconds stall_limit = std::chrono::seconds(120);
  // The largest body of an answer: a larger one is given up as soon as it passes this, or at
  // once when its Content-Length announces more. Not the user's to set; tests make it smaller.
  std::size_t max_body_bytes = kMaxBodySize;
};

// The real transport of the platform the program is built for: libcurl on POSIX systems,
// WinHTTP on Windows. Either one keeps one connection per host for its whole life (HTTP/1.1
// keep-alive), speaks http and https only, verifies server certificates against the system's
// trusted roots and never turns that off, takes proxies from the standard environment
// variables, refuses header values holding CR or LF, asks for no compressed encoding, gives up
// an answer whose head or body is larger than it accepts (kMaxHeadSize, max_body_bytes), and
// never follows redirects itself (HttpClient does, so that every hop passes through the
// layers above).
std::unique_ptr<Transport> NewPlatformTransport(TransportOptions options = {});

}  // namespace offerdesk::common::http
