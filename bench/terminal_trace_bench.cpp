// Costs of the text passes every traced exchange and every table cell go through: masking
// secrets in a dumped response body, making its controls visible, and removing colour sequences.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/sanitize.h"

namespace {

using offerdesk::common::helpers::VisibleLines;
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

// A traced answer to service-offerings: the local catalog service's generated offerings (about
// 800 bytes each, compact, three https URLs apiece and nothing to hide), after a response head.
std::string offeringListDump(int count) {
  std::string dump =
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: application/json\r\n\r\n"
      "{\"total_results\":" +
      std::to_string(count) + ",\"total_pages\":1,\"prev_url\":null,\"next_url\":null,\"resources\":[";
  dump.reserve(static_cast<std::size_t>(count) * 900 + 200);
  for (int i = 1; i <= count; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "bench-service-%05d", i);
    const std::string l = label;
    const std::string guid = "0b7c" + std::to_string(100000 + i) + "-8e2f-4c1a-9d3b-5f6e7a8b9c0d";
    if (i > 1) dump += ',';
    dump += "{\"metadata\":{\"guid\":\"" + guid + "\",\"url\":\"/v2/services/" + guid +
            "\",\"created_at\":\"2024-02-01T00:00:00Z\",\"updated_at\":\"2024-02-01T00:00:00Z\"},"
            "\"entity\":{\"label\":\"" +
            l +
            "\",\"provider\":\"Sandbox Bench Provider\","
            "\"description\":\"Generated offering " +
            std::to_string(i) +
            "\",\"long_description\":\"Exists to measure long catalogues; it provides nothing.\","
            "\"version\":\"1.0." +
            std::to_string(i % 100) + "\",\"url\":\"https://" + l +
            ".bench.sandbox.example\",\"info_url\":\"https://docs.sandbox.example/" + l +
            "/info\",\"documentation_url\":\"https://docs.sandbox.example/" + l +
            "\",\"timeout\":\"30\",\"unique_id\":\"" + l + "-id\",\"service_broker_guid\":\"" + guid +
            "\",\"service_plans_url\":\"/v2/services/" + guid +
            "/service_plans\",\"tags\":[\"bench\",\"generated\",\"group-" + std::to_string(i % 10) +
            "\"],\"requires\":[],\"active\":" + (i % 7 != 0 ? "true" : "false") +
            ",\"bindable\":true,\"plan_updateable\":" + (i % 3 == 0 ? "true" : "false") + "}}";
  }
  dump += "]}";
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

// A copy of `text` made outside the timing, to be moved in as the trace moves its record in.
std::string givenUp(benchmark::State& state, const std::string& text) {
  state.PauseTiming();
  std::string copy = text;
  state.ResumeTiming();
  return copy;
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

void BM_SanitizeOfferingList(benchmark::State& state) {
  const std::string dump = offeringListDump(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Sanitize(givenUp(state, dump)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
}

// The pass after masking, on the same list: almost every byte stays as it is.
void BM_VisibleLinesOfferingList(benchmark::State& state) {
  const std::string dump = offeringListDump(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(VisibleLines(givenUp(state, dump)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump.size()));
}

// A response dump with a visible form every few hundred bytes (a lone carriage return and a
// C1 control per item) and non-ASCII text in between.
void BM_VisibleLinesMixed(benchmark::State& state) {
  std::string text;
  const std::string item =
      "{\"label\":\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\",\"description\":\"a plain description of the "
      "offering, long enough to be typical\\r\",\"note\":\"line\rover \xC2\x9B\"},\n";
  while (text.size() < static_cast<std::size_t>(state.range(0)) * kMiB) text += item;
  for (auto _ : state) benchmark::DoNotOptimize(VisibleLines(givenUp(state, text)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Decolorize(benchmark::State& state) {
  const std::string text = colouredText(static_cast<std::size_t>(state.range(0)) * kMiB);
  for (auto _ : state) benchmark::DoNotOptimize(Decolorize(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_Sanitize)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeNothingToHide)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeOfferingList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleLinesOfferingList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleLinesMixed)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decolorize)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
