// A local stand-in for the platform's services, for the demo and for trying offerdesk by hand:
// a console API (its root answers the endpoint probe) and an authorisation server that
// refreshes tokens. Listens on 127.0.0.1 only.
//
//   offerdesk-catalog-sandbox [--port N] [--seconds N]
//
// Prints "listening on http://127.0.0.1:<port>" once it accepts connections, and stops after
// --seconds (default 600) or on SIGINT/SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "local_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int seconds = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--port" || arg == "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535 * 100) {
        std::cerr << "offerdesk-catalog-sandbox: bad value for " << arg << "\n";
        return 2;
      }
      (arg == "--port" ? port : seconds) = static_cast<int>(value);
    } else {
      std::cerr << "usage: offerdesk-catalog-sandbox [--port N] [--seconds N]\n";
      return 2;
    }
  }

  offerdesk::tools::LocalServer server;
  auto& http = server.server();
  http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"name":"offerdesk catalog sandbox"})", "application/json");
  });
  http.Post("/oauth/token", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("grant_type") != "refresh_token" ||
        req.get_param_value("refresh_token").empty()) {
      res.status = 400;
      res.set_content(R"({"error":"invalid_request","error_description":"refresh_token grant expected"})",
                      "application/json");
      return;
    }
    res.set_content(
        R"({"access_token":"sandbox-access","token_type":"bearer","refresh_token":"sandbox-refresh"})",
        "application/json");
  });
  try {
    server.Start(port);
  } catch (const std::exception& error) {
    std::cerr << "offerdesk-catalog-sandbox: " << error.what() << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "listening on " << server.url() << std::endl;
  for (int waited = 0; !g_stop && waited < seconds * 10; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  server.Stop();
  return 0;
}
