// The catalog's wire records from any answer body. Reading from the parsed value (every record)
// fails only with the reader's type error; the offering list read straight from the text by the
// streaming reader agrees with the parsed reading: same success, same error text, same records.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/json/json_reader.h"
#include "fuzz_check.h"
#include "plugin/models/service.h"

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

// As the REST client reads a success body into a record from its parsed first value.
template <class Record, class Read>
Outcome<Record> Parsed(std::string_view body, Read read) {
  Outcome<Record> outcome;
  const auto value = json::ParseFirst(body);
  if (!value) {
    outcome.error = value.error().Message();
    return outcome;
  }
  try {
    read(*value, outcome.record);
  } catch (const nlohmann::json::exception& ex) {
    outcome.error = json::StripExceptionPrefix(ex.what());
    FUZZ_CHECK(!outcome.error.empty());
  }
  return outcome;
}

template <class Record>
Outcome<Record> ParsedRecord(std::string_view body) {
  return Parsed<Record>(body, [](const nlohmann::json& value, Record& record) { value.get_to(record); });
}

// As the REST client reads the offering list straight from the text.
Outcome<models::ServiceOfferingsInfo> Streamed(std::string_view body) {
  Outcome<models::ServiceOfferingsInfo> outcome;
  const auto decoder = models::NewStreamDecoder(outcome.record);
  auto read = json::ReadFirst(body, *decoder);
  if (read) read = decoder->Finish();
  if (!read) outcome.error = read.error().Message();
  FUZZ_CHECK(read.has_value() == outcome.ok());
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = AsText(data, size);

  const auto parsed = ParsedRecord<models::ServiceOfferingsInfo>(body);
  const auto streamed = Streamed(body);
  FUZZ_CHECK(parsed.error == streamed.error);
  if (parsed.ok()) FUZZ_CHECK(parsed.record == streamed.record);

  (void)ParsedRecord<models::ServiceOfferingInfo>(body);
  (void)ParsedRecord<models::ServiceBrokerInfo>(body);
  (void)ParsedRecord<models::BSSInfo>(body);
  (void)Parsed<models::TemplateRegistries>(body,
                                           [](const nlohmann::json& value, models::TemplateRegistries& out) {
                                             models::DecodeTemplateRegistries(value, out);
                                           });
  return 0;
}
