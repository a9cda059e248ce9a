// The catalog's wire records from any answer body, read straight from the text by the one reader
// of records: no crash, no exception out of it. The offering list comes to what an independent
// reading says (nlohmann's own parser and plain member reading, tests/unit/plugin/models); every
// record fails only with the syntax error the value reader gives for the same text, or with a
// type error, and a text that does not read leaves the record empty. The list read one offering
// at a time, as service-offerings reads it, agrees with the list read whole.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/json/json_decode.h"
#include "common/json/json_reader.h"
#include "common/json/push_reader.h"
#include "fuzz_check.h"
#include "plugin/models/service.h"
#include "unit/plugin/models/offerings_oracle.h"

namespace {

using namespace offerdesk::common;
namespace models = offerdesk::plugin::models;
using offerdesk::fuzz::AsText;

// What a caller gets: the record, or the error's text.
template <class Record>
struct Outcome {
  Record record;
  std::string error;
  bool ok() const { return error.empty(); }
};

// What reading a body into a decoder came to, and whether the text did not read.
struct Reading {
  offerdesk::common::errors::Expected<void> result;
  bool syntax = false;
};

// As the REST client reads a success body: its first value, through the reader the decoder makes,
// in two pieces as a transport may cut it (each in a buffer of its own, spoilt once fed), then the
// decoder finished, or discarded when the text does not read.
Reading ReadInto(std::string_view body, json::StreamDecoder& decoder) {
  auto reader = decoder.NewReader(json::PushReader::Mode::kFirstValue);
  offerdesk::common::errors::Expected<void> read;
  for (const std::string_view piece : {body.substr(0, body.size() / 2), body.substr(body.size() / 2)}) {
    std::vector<char> own(piece.begin(), piece.end());
    if (read) read = reader.Feed(std::string_view(own.data(), own.size()));
    std::fill(own.begin(), own.end(), '\x01');
  }
  if (read) read = reader.Finish();
  const bool syntax = !read;
  if (syntax) {
    decoder.Discard();
  } else {
    read = decoder.Finish();
  }
  return Reading{std::move(read), syntax};
}

// As the REST client reads a success body into a record.
template <class Record>
Outcome<Record> Read(std::string_view body) {
  Outcome<Record> outcome;
  const auto decoder = json::decode::NewStreamDecoder(outcome.record);
  const auto [read, syntax] = ReadInto(body, *decoder);
  if (!read) outcome.error = read.error().Message();
  FUZZ_CHECK(read.has_value() == outcome.ok());
  FUZZ_CHECK(!outcome.ok() || !syntax);

  const auto value = json::ParseFirst(body);
  if (syntax) {
    FUZZ_CHECK(!value.has_value());
    FUZZ_CHECK(value.error().Message() == outcome.error);
    FUZZ_CHECK(outcome.record == Record{});
  } else if (!outcome.ok()) {
    FUZZ_CHECK(outcome.error.find("type must be ") != std::string::npos);
  }
  return outcome;
}

// The list read one offering at a time keeping only what the list shows, as service-offerings
// reads it, fails with the words the whole list fails with; when the whole list reads, the sink
// holds the summary of each of its offerings in order; a text that does not read leaves it with
// nothing.
void CheckSummaries(std::string_view body, const Outcome<models::ServiceOfferingsInfo>& whole) {
  struct Sink final : json::decode::ElementSink<models::ServiceOfferingSummary> {
    void Take(models::ServiceOfferingSummary& offering) override { taken.push_back(offering); }
    void Restart() override { taken.clear(); }
    std::vector<models::ServiceOfferingSummary> taken;
  };
  Sink sink;
  models::ServiceOfferingStream<models::ServiceOfferingSummary> stream;
  stream.Resources.sink = &sink;
  const auto decoder = json::decode::NewStreamDecoder(stream);
  const auto [read, syntax] = ReadInto(body, *decoder);
  FUZZ_CHECK((read ? std::string() : read.error().Message()) == whole.error);
  if (syntax) FUZZ_CHECK(sink.taken.empty());
  if (whole.ok()) {
    FUZZ_CHECK(sink.taken.size() == whole.record.Resources.size());
    for (std::size_t i = 0; i < sink.taken.size(); ++i)
      FUZZ_CHECK(sink.taken[i] == models::oracle::Summarize(whole.record.Resources[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = AsText(data, size);

  const auto offerings = Read<models::ServiceOfferingsInfo>(body);
  FUZZ_CHECK(models::oracle::Agrees(models::oracle::ReadOfferings(body), offerings.error, offerings.record));
  CheckSummaries(body, offerings);

  (void)Read<models::ServiceOfferingInfo>(body);
  (void)Read<models::ServiceBrokerInfo>(body);
  (void)Read<models::BSSInfo>(body);
  (void)Read<models::TemplateRegistries>(body);
  return 0;
}
