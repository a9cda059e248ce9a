// The catalog sandbox's offering list at benchmark size: fetched whole through the plug-in's own
// HTTP client over one connection, and rebuilt after a change of the catalogue.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "catalog_service.h"
#include "common/orrivan/net/http/curl_transport.h"
#include "common/orrivan/net/http/http_client.h"

namespace {

using offerdesk::common::http::CurlTransport;
using offerdesk::common::http::HttpClient;
using offerdesk::common::http::NewHttpRequest;
using offerdesk::tools::CatalogService;
using offerdesk::tools::CatalogServiceOptions;

// GET /rest/v2/services with the sandbox's seeded dozen plus state.range(0) generated offerings.
void BM_ListOfferings(benchmark::State& state) {
  CatalogServiceOptions options;
  options.generated_offerings = static_cast<int>(state.range(0));
  CatalogService service(options);
  service.Start();
  const std::string url = service.console_url() + "/rest/v2/services?inline-relations-depth=1";
  HttpClient client(std::make_unique<CurlTransport>());
  size_t bytes = 0;
  for (auto _ : state) {
    auto request = NewHttpRequest("GET", url);
    request->header.Set("Authorization", service.access_token());
    auto response = client.Do(*request);
    if (!response || response->status_code != 200) {
      state.SkipWithError("request failed");
      return;
    }
    bytes = response->body.size();
    benchmark::DoNotOptimize(response->body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["body_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ListOfferings)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One offering deleted, then the list asked for: what the first list request after a change pays.
void BM_ListAfterChange(benchmark::State& state) {
  CatalogServiceOptions options;
  options.generated_offerings = 10000;
  CatalogService service(options);
  offerdesk::tools::CatalogState& catalog = service.catalog();
  int next = 1;
  for (auto _ : state) {
    if (next > 10000) {
      state.SkipWithError("ran out of offerings to delete");
      return;
    }
    char label[32];
    std::snprintf(label, sizeof label, "bench-service-%05d", next++);
    catalog.DeleteOffering(label);
    benchmark::DoNotOptimize(catalog.ListOfferings().body->size());
  }
}
BENCHMARK(BM_ListAfterChange)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
