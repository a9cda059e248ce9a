// Costs of the text passes every traced exchange and every table cell go through: masking
// secrets in a dumped response body and removing colour sequences.
#include <string>

#include <benchmark/benchmark.h>

#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/sanitize.h"

namespace {

using offerdesk::common::terminal::Decolorize;
using offerdesk::common::trace::Sanitize;

constexpr std::size_t kMiB = 1024 * 1024;

// A response dump the size of a large catalogue listing, with credentials at both ends and
// escaped quotes throughout.
std::string responseDump(std::size_t size) {
  std::string dump =
      "HTTP/1.1 200 OK\r\nAuthorization: bearer abc\r\nContent-Type: application/json\r\n\r\n"
      "{\"access_token\":\"eyJhbGciOi.e30.sig\",\"resources\":[";
  const std::string item =
      "{\"metadata\":{\"guid\":\"0a1b2c3d\",\"url\":\"/v2/services/0a1b2c3d?password=p&x=1\"},"
      "\"entity\":{\"label\":\"db\",\"description\":\"a \\\"quoted\\\" text\",\"token\":\"t\","
      "\"active\":true}},";
  while (dump.size() < size) dump += item;
  dump += "{\"refresh_token\":\"r\"}]}";
  return dump;
}

// Table cells as a listing prints them: coloured names, plain descriptions.
std::string colouredText(std::size_t size) {
  std::string text;
  const std::string line =
      "\x1B[1;36mservice-offering-name\x1B[0m   a plain description of the offering   "
      "\x1B[1;33morrivan catalog service-offering\x1B[0m\x1B[K\n";
  while (text.size() < size) text += line;
  return text;
}

void BM_Sanitize(benchmark::State& state) {
  const std::string dump = responseDump(static_cast<std::size_t>(state.range(0)) * kMiB);
  for (auto _ : state) benchmark::DoNotOptimize(Sanitize(dump));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
}

void BM_SanitizeNothingToHide(benchmark::State& state) {
  const std::string body(static_cast<std::size_t>(state.range(0)) * kMiB, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(Sanitize(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_Decolorize(benchmark::State& state) {
  const std::string text = colouredText(static_cast<std::size_t>(state.range(0)) * kMiB);
  for (auto _ : state) benchmark::DoNotOptimize(Decolorize(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_Sanitize)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeNothingToHide)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decolorize)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
