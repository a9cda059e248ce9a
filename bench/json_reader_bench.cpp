// The JSON reader alone, over the sandbox's offering list (a dozen seeded plus state.range(0)
// generated offerings, about 8 MB; indented when state.range(1) is 1), to a handler that does
// nothing: the library's own SAX parser over the
// whole text, against the push reader fed the text in 16 KiB pieces as a transport hands it over,
// and in one piece. Then the same reading building the JSON value, both ways.
#include <cstdint>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "catalog_state.h"
#include "common/json/json_reader.h"
#include "common/json/push_reader.h"

namespace {

using offerdesk::common::json::EventHandler;
using offerdesk::common::json::PushReader;

// The list as the sandbox sends it (compact), or laid out with an indent of 2 when `indented`
// (white space and line ends between all tokens).
std::string OfferingList(const benchmark::State& state) {
  offerdesk::tools::CatalogState catalog;
  catalog.Seed(static_cast<int>(state.range(0)));
  std::string body = *catalog.ListOfferings().body;
  if (state.range(1) != 0) body = nlohmann::json::parse(body).dump(2);
  return body;
}

// Takes every event and keeps nothing: the library's SAX interface, and the reader's.
class LibraryNoOp final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }
};

class NoOpHandler final : public EventHandler {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(std::int64_t) override { return true; }
  bool number_unsigned(std::uint64_t) override { return true; }
  bool number_float(double, std::string_view) override { return true; }
  bool string(std::string_view) override { return true; }
  bool start_object() override { return true; }
  bool key(std::string_view) override { return true; }
  bool end_object() override { return true; }
  bool start_array() override { return true; }
  bool end_array() override { return true; }
};

constexpr std::size_t kPiece = 16 * 1024;

void BM_LibrarySax(benchmark::State& state) {
  const std::string body = OfferingList(state);
  for (auto _ : state) {
    LibraryNoOp handler;
    if (!nlohmann::json::sax_parse(body, &handler)) {
      state.SkipWithError("reading failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
  state.counters["MB"] = static_cast<double>(body.size()) / 1e6;
}
BENCHMARK(BM_LibrarySax)->Args({9000, 0})->Args({9000, 1})->Unit(benchmark::kMillisecond);

void BM_PushReaderInPieces(benchmark::State& state) {
  const std::string body = OfferingList(state);
  const std::string_view text = body;
  for (auto _ : state) {
    NoOpHandler handler;
    PushReader reader(handler, PushReader::Mode::kFirstValue);
    bool ok = true;
    for (std::size_t at = 0; at < text.size() && ok; at += kPiece)
      ok = reader.Feed(text.substr(at, kPiece)).has_value();
    if (!ok || !reader.Finish()) {
      state.SkipWithError("reading failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_PushReaderInPieces)->Args({9000, 0})->Args({9000, 1})->Unit(benchmark::kMillisecond);

void BM_PushReaderWhole(benchmark::State& state) {
  const std::string body = OfferingList(state);
  for (auto _ : state) {
    NoOpHandler handler;
    if (!offerdesk::common::json::ReadFirst(body, handler)) {
      state.SkipWithError("reading failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_PushReaderWhole)->Args({9000, 0})->Args({9000, 1})->Unit(benchmark::kMillisecond);

// The value, built by the library's parser and by the reader.
void BM_LibraryValue(benchmark::State& state) {
  const std::string body = OfferingList(state);
  for (auto _ : state) {
    auto value = nlohmann::json::parse(body);
    benchmark::DoNotOptimize(value.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_LibraryValue)->Args({9000, 0})->Unit(benchmark::kMillisecond);

void BM_ReaderValue(benchmark::State& state) {
  const std::string body = OfferingList(state);
  for (auto _ : state) {
    auto value = offerdesk::common::json::Parse(body);
    if (!value) {
      state.SkipWithError("reading failed");
      return;
    }
    benchmark::DoNotOptimize(value->size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_ReaderValue)->Args({9000, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
