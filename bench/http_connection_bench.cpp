// Wall time and connections used for 20 sequential requests through one HTTP client, against a
// local server: one command run makes a handful of requests, and each must not pay for a new
// TCP (or TLS) connection.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "common/orrivan/net/http/curl_transport.h"
#include "common/orrivan/net/http/http_client.h"
#include "local_server.h"

namespace {

using offerdesk::common::http::CurlTransport;
using offerdesk::common::http::HttpClient;
using offerdesk::common::http::NewHttpRequest;

constexpr int kRequests = 20;

void ServePing(offerdesk::tools::LocalServer& server) {
  server.server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ok\":true}", "application/json");
  });
  server.Start();
}

void BM_TwentyRequestsThroughOneClient(benchmark::State& state) {
  offerdesk::tools::LocalServer server;
  ServePing(server);
  const std::string url = server.url() + "/ping";

  int connections_before = server.accepted_connections();
  for (auto _ : state) {
    HttpClient client(std::make_unique<CurlTransport>());
    for (int i = 0; i < kRequests; ++i) {
      auto request = NewHttpRequest("GET", url);
      auto response = client.Do(*request);
      if (!response || response->status_code != 200) {
        state.SkipWithError("request failed");
        return;
      }
      benchmark::DoNotOptimize(response->body.data());
    }
  }
  int connections = server.accepted_connections() - connections_before;
  state.counters["connections_per_client"] =
      benchmark::Counter(static_cast<double>(connections) / static_cast<double>(state.iterations()));
  state.counters["requests_per_client"] = kRequests;
}
BENCHMARK(BM_TwentyRequestsThroughOneClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// "--serve" runs the same server alone, prints its URL and serves until standard input
// closes, so that other clients (curl) can be measured against it.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) {
    offerdesk::tools::LocalServer server;
    ServePing(server);
    std::cout << server.url() << "/ping" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::cout << "connections: " << server.accepted_connections() << std::endl;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
