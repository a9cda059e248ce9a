// The offering list between the body and the screen, without HTTP: decoding the sandbox's list of
// a dozen seeded plus state.range(0) generated offerings straight from the text into the records
// (beside what building its JSON value alone costs), and printing the records as the
// service-offerings table.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalog_state.h"
#include "common/json/json_decode.h"
#include "common/json/json_reader.h"
#include "common/orrivan/terminal/table.h"
#include "plugin/models/service.h"

namespace {

using offerdesk::plugin::models::ServiceOfferingsInfo;

std::string OfferingList(int generated) {
  offerdesk::tools::CatalogState state;
  state.Seed(generated);
  return *state.ListOfferings().body;
}

// The JSON value alone, which the client once built before reading the records from it.
void BM_BuildValue(benchmark::State& state) {
  const std::string body = OfferingList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto value = offerdesk::common::json::ParseFirst(body);
    if (!value) {
      state.SkipWithError("parsing failed");
      return;
    }
    benchmark::DoNotOptimize(value->size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_BuildValue)->Arg(10000)->Unit(benchmark::kMillisecond);

// Straight from the text into the records.
void BM_DecodeStreamed(benchmark::State& state) {
  const std::string body = OfferingList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ServiceOfferingsInfo offerings;
    const auto decoder = offerdesk::common::json::decode::NewStreamDecoder(offerings);
    if (!offerdesk::common::json::ReadFirst(body, *decoder) || !decoder->Finish()) {
      state.SkipWithError("decoding failed");
      return;
    }
    benchmark::DoNotOptimize(offerings.Resources.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_DecodeStreamed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The eight columns of service-offerings, measured and written to a string stream.
void BM_PrintTable(benchmark::State& state) {
  ServiceOfferingsInfo offerings;
  const auto decoder = offerdesk::common::json::decode::NewStreamDecoder(offerings);
  if (!offerdesk::common::json::ReadFirst(OfferingList(static_cast<int>(state.range(0))), *decoder) ||
      !decoder->Finish()) {
    state.SkipWithError("decoding failed");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    auto table = offerdesk::common::terminal::NewPrintableTable(
        out, {"Label", "Provider", "Version", "Active", "Bindable", "Plan Updateable", "Created", "Updated"});
    for (const auto& offering : offerings.Resources) {
      const auto& e = offering.Entity;
      table->AddRow({e.Label, e.Provider, e.Version, e.IsActive ? "Yes" : "No", e.IsBindable ? "Yes" : "No",
                     e.IsPlanUpdateable ? "Yes" : "No", offering.Metadata.Created,
                     offering.Metadata.Updated});
    }
    table->Print();
    bytes = out.str().size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_PrintTable)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
