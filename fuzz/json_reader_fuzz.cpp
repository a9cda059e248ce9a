// The JSON reader on any text, in every form: no crash, no exception out of it, no deep
// recursion; the value, ordered value and event forms agree on what they accept and what they
// read, a first value it accepts is the one nlohmann's own parser builds, and a value it accepts
// comes back the same after the writer.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json/json_reader.h"
#include "common/json/json_writer.h"
#include "fuzz_check.h"

namespace {

using namespace offerdesk::common;
using offerdesk::fuzz::AsText;

// Builds the value back from the events, to hold the event form to the value form.
class Rebuilder final : public json::EventHandler {
 public:
  nlohmann::json result;

  bool null() override { return Put(nullptr), true; }
  bool boolean(bool value) override { return Put(value), true; }
  bool number_integer(std::int64_t value) override { return Put(value), true; }
  bool number_unsigned(std::uint64_t value) override { return Put(value), true; }
  bool number_float(double value, std::string_view) override { return Put(value), true; }
  bool string(std::string_view value) override { return Put(std::string(value)), true; }
  bool start_object() override { return open_.push_back(Put(nlohmann::json::object())), true; }
  bool key(std::string_view key) override { return key_ = key, true; }
  bool end_object() override { return open_.pop_back(), true; }
  bool start_array() override { return open_.push_back(Put(nlohmann::json::array())), true; }
  bool end_array() override { return open_.pop_back(), true; }

 private:
  // The open containers never move: a container only grows while none of its children is open.
  nlohmann::json* Put(nlohmann::json value) {
    if (open_.empty()) {
      result = std::move(value);
      return &result;
    }
    nlohmann::json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    nlohmann::json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  std::vector<nlohmann::json*> open_;
  std::string key_;
};

template <class Json>
void CheckWriterRoundTrip(const Json& value) {
  for (const bool indent : {false, true}) {
    const auto written = indent ? json::MarshalIndent(value) : json::Marshal(value);
    FUZZ_CHECK(written.has_value());
    const auto again = json::Parse(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == nlohmann::json(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);

  const auto whole = json::Parse(text);
  const auto whole_ordered = json::ParseOrdered(text);
  FUZZ_CHECK(whole.has_value() == whole_ordered.has_value());
  if (!whole) FUZZ_CHECK(whole.error().Message() == whole_ordered.error().Message());

  const auto first = json::ParseFirst(text);
  const auto first_ordered = json::ParseFirstOrdered(text);
  FUZZ_CHECK(first.has_value() == first_ordered.has_value());
  Rebuilder events;
  const auto read = json::ReadFirst(text, events);
  FUZZ_CHECK(first.has_value() == read.has_value());
  if (!first) {
    FUZZ_CHECK(first.error().Message() == read.error().Message());
    FUZZ_CHECK(first.error().GetKind() == read.error().GetKind());
    return 0;
  }
  FUZZ_CHECK(events.result == *first);
  FUZZ_CHECK(nlohmann::json(*first_ordered) == *first);
  // nlohmann's own parser, reading the first value of a stream, builds the same value.
  nlohmann::json independent;
  std::istringstream in{std::string(text)};
  in >> independent;
  FUZZ_CHECK(independent == *first);

  if (whole) {
    // A text that is one value is also its own first value.
    FUZZ_CHECK(*whole == *first);
    FUZZ_CHECK(nlohmann::json(*whole_ordered) == *whole);
    CheckWriterRoundTrip(*whole);
    CheckWriterRoundTrip(*whole_ordered);
  }
  return 0;
}
