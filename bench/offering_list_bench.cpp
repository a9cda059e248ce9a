// The offering list between the body and the screen, without HTTP: decoding the sandbox's list of
// a dozen seeded plus state.range(0) generated offerings straight from the text into the records
// (beside what building its JSON value alone costs), printing the records as the
// service-offerings table, and what service-offerings does now: the text fed in pieces as a
// transport hands it on, each offering's summary put into the table by the command's own rows as
// it is read.
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalog_state.h"
#include "common/json/json_decode.h"
#include "common/json/json_reader.h"
#include "common/json/push_reader.h"
#include "common/orrivan/terminal/table.h"
#include "plugin/commands/offering_rows.h"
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

// Output that goes nowhere, as standard output to /dev/null: the table's writes cost their call.
class NullBuffer final : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

using offerdesk::plugin::commands::OfferingHeadings;
using offerdesk::plugin::commands::OfferingRows;
using offerdesk::plugin::models::ServiceOfferingSummary;
using SummarySink = offerdesk::common::json::decode::ElementSink<ServiceOfferingSummary>;

// Takes each summary as it is read and keeps nothing: the reading alone.
struct Nowhere final : SummarySink {
  void Take(ServiceOfferingSummary& o) override { benchmark::DoNotOptimize(o.Entity.Label.data()); }
  void Restart() override {}
};

// The pieces of 256 KiB a transport hands on, read into summaries as the client reads them (the
// decoder's own reader); with state.range(1) = 1 they go into the table's columns as they come,
// through the command's own rows (OfferingRows), and the table is printed.
void BM_SummariesIntoTable(benchmark::State& state) {
  const std::string body = OfferingList(static_cast<int>(state.range(0)));
  const bool with_table = state.range(1) != 0;
  constexpr std::size_t kPiece = 256 * 1024;
  NullBuffer nowhere;
  for (auto _ : state) {
    std::ostream out(&nowhere);
    auto table = offerdesk::common::terminal::NewPrintableTable(out, OfferingHeadings(false));
    OfferingRows rows(*table, false);
    Nowhere dropped;
    offerdesk::plugin::models::ServiceOfferingStream<ServiceOfferingSummary> stream;
    stream.Resources.sink = with_table ? static_cast<SummarySink*>(&rows) : &dropped;
    const auto decoder = offerdesk::common::json::decode::NewStreamDecoder(stream);
    auto reader = decoder->NewReader(offerdesk::common::json::PushReader::Mode::kFirstValue);
    for (std::size_t at = 0; at < body.size(); at += kPiece) {
      if (!reader.Feed(std::string_view(body).substr(at, kPiece))) break;
    }
    if (!reader.Finish() || !decoder->Finish()) {
      state.SkipWithError("decoding failed");
      return;
    }
    if (with_table) table->Print();
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_SummariesIntoTable)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// Keeps a copy of each summary as it is read.
struct Kept final : SummarySink {
  void Take(ServiceOfferingSummary& o) override { summaries.push_back(o); }
  void Restart() override { summaries.clear(); }
  std::vector<ServiceOfferingSummary> summaries;
};

// The table's share alone: summaries read beforehand put into the table by the command's own rows,
// and the table printed to output that goes nowhere.
void BM_RowsIntoTable(benchmark::State& state) {
  Kept kept;
  offerdesk::plugin::models::ServiceOfferingStream<ServiceOfferingSummary> stream;
  stream.Resources.sink = &kept;
  const auto decoder = offerdesk::common::json::decode::NewStreamDecoder(stream);
  if (!offerdesk::common::json::ReadFirst(OfferingList(static_cast<int>(state.range(0))), *decoder) ||
      !decoder->Finish()) {
    state.SkipWithError("decoding failed");
    return;
  }
  NullBuffer nowhere;
  for (auto _ : state) {
    std::ostream out(&nowhere);
    auto table = offerdesk::common::terminal::NewPrintableTable(out, OfferingHeadings(false));
    OfferingRows rows(*table, false);
    for (auto& summary : kept.summaries) rows.Take(summary);
    table->Print();
  }
  state.SetItemsProcessed(static_cast<int64_t>(kept.summaries.size()) * state.iterations());
}
BENCHMARK(BM_RowsIntoTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
