// The push reader against the JSON library's own parser behind the program's limits (the
// reader the program had before, tests/support/json_oracle.h): for any text, cut into pieces in
// any way, the same events, then the same error text and kind, or success in both.
//
// Input: the first byte chooses the mode (bit 0), the cutting (bits 1-2: whole, one byte at a
// time, pseudo-random sizes drawn from the second byte, or pieces of the second byte's size plus
// one) and a handler that stops at an event (bits 3-6: which event, 0 for none; bit 7: by
// throwing rather than declining). The rest is the text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_reader.h"
#include "common/json/push_reader.h"
#include "fuzz_check.h"
#include "support/json_oracle.h"

namespace {

using namespace offerdesk::common;
using offerdesk::testing::EventRecorder;
using Mode = json::PushReader::Mode;

struct Outcome {
  std::string events;
  bool ok = true;
  std::string error;
  errors::Kind kind = errors::Kind::kGeneric;
};

Outcome Ended(const EventRecorder& recorder, const errors::Expected<void>& result) {
  Outcome outcome;
  outcome.events = recorder.log();
  if (!result) {
    outcome.ok = false;
    outcome.error = result.error().Message();
    outcome.kind = result.error().GetKind();
  }
  return outcome;
}

void CheckSame(const Outcome& expected, const Outcome& got, const char* what) {
  if (expected.ok == got.ok && expected.events == got.events && expected.error == got.error &&
      expected.kind == got.kind) {
    return;
  }
  std::fprintf(stderr, "%s differs from the library\n--- library:\n%s%s\n--- reader:\n%s%s\n", what,
               expected.events.c_str(), expected.ok ? "ok" : expected.error.c_str(), got.events.c_str(),
               got.ok ? "ok" : got.error.c_str());
  FUZZ_CHECK(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Mode mode = (data[0] & 1) != 0 ? Mode::kFirstValue : Mode::kWhole;
  const unsigned cutting = (data[0] >> 1) & 3;
  const std::size_t stop_at = (data[0] >> 3) & 15;
  const bool by_throwing = (data[0] & 0x80) != 0;
  const std::uint8_t size_choice = data[1];
  const std::string_view text = offerdesk::fuzz::AsText(data + 2, size - 2);

  const std::size_t decline_at = by_throwing ? 0 : stop_at;
  const std::size_t throw_at = by_throwing ? stop_at : 0;

  EventRecorder library_events(decline_at, throw_at);
  const Outcome expected =
      Ended(library_events, offerdesk::testing::ReadWithLibrary(text, mode, library_events));

  EventRecorder pushed(decline_at, throw_at);
  json::PushReader reader(pushed, mode);
  std::minstd_rand random(size_choice);
  errors::Expected<void> result;
  for (std::size_t at = 0; at < text.size() && result;) {
    std::size_t piece = text.size();
    if (cutting == 1) piece = 1;
    if (cutting == 2) piece = random() % 8 == 0 ? random() % 200 : random() % 6;
    if (cutting == 3) piece = std::size_t{size_choice} + 1;
    // Each piece in a buffer of its own, spoilt and freed once fed, as a transport reuses its
    // buffer: the reader may keep no view into it.
    const std::string_view cut = text.substr(at, piece);
    std::vector<char> own(cut.begin(), cut.end());
    result = reader.Feed(std::string_view(own.data(), own.size()));
    std::fill(own.begin(), own.end(), '\x01');
    at += piece;
  }
  if (result) result = reader.Finish();
  CheckSame(expected, Ended(pushed, result), "push reader");
  // A failed reader keeps failing with the same error.
  if (!result) {
    const auto again = reader.Feed("1");
    FUZZ_CHECK(!again && again.error().Message() == result.error().Message());
  }

  EventRecorder read_events(decline_at, throw_at);
  const auto read = mode == Mode::kWhole ? json::Read(text, read_events) : json::ReadFirst(text, read_events);
  CheckSame(expected, Ended(read_events, read), mode == Mode::kWhole ? "Read" : "ReadFirst");
  return 0;
}
