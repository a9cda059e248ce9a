// The host's files on any text: the core configuration and the login file decode without a
// crash or an exception, what they decode is written and read back the same, and the claims of
// an access token whose payload is the input read as the payload says.
#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/helpers/base64.h"
#include "common/json/json_reader.h"
#include "common/json/json_writer.h"
#include "common/orrivan/configuration/core_config/login_file.h"
#include "common/orrivan/configuration/core_config/orrivan_config_data.h"
#include "common/orrivan/configuration/core_config/token_claims.h"
#include "fuzz_check.h"

namespace {

using namespace offerdesk::common;
using namespace offerdesk::common::configuration;
using offerdesk::fuzz::AsText;

// The record saved as the store saves it and loaded as the store loads it.
template <class Record, class Decode>
Record SavedAndLoaded(const Record& record, Record start, Decode decode) {
  const auto written = json::MarshalIndent(ToJson(record));
  FUZZ_CHECK(written.has_value());
  const auto read = json::ParseOrdered(*written);
  FUZZ_CHECK(read.has_value());
  FUZZ_CHECK(decode(*read, start).has_value());
  return start;
}

void CheckConfiguration(const nlohmann::ordered_json& document) {
  OrrivanConfigData data;
  (void)DecodeOrrivanConfigData(document, data);
  FUZZ_CHECK(SavedAndLoaded(data, OrrivanConfigData{}, DecodeOrrivanConfigData) == data);
}

void CheckLoginFile(const nlohmann::ordered_json& document) {
  for (const bool community_repo : {false, true}) {
    LoginData data = NewDefaultLoginData(community_repo);
    (void)DecodeLoginData(document, data);
    FUZZ_CHECK(SavedAndLoaded(data, NewDefaultLoginData(false), DecodeLoginData) == data);
  }
}

// "bearer <header>.<payload>.<signature>" with the payload in base64url without padding.
std::string TokenWithPayload(std::string_view payload) {
  std::string encoded = helpers::Base64Encode(payload);
  std::replace(encoded.begin(), encoded.end(), '+', '-');
  std::replace(encoded.begin(), encoded.end(), '/', '_');
  encoded.erase(encoded.find_last_not_of('=') + 1);
  return "bearer eyJhbGciOiJSUzI1NiJ9." + encoded + ".c2lnbmF0dXJl";
}

void CheckTokenClaims(std::string_view text) {
  (void)DecodeTokenClaims(text);
  const TokenClaims claims = DecodeTokenClaims(TokenWithPayload(text));
  const auto payload = json::Parse(text);
  TokenClaims expected;
  if (payload && payload->is_object()) {
    bool all_text = true;
    for (auto [name, out] : {std::pair{"user_name", &expected.user_name}, std::pair{"email", &expected.email},
                             std::pair{"user_id", &expected.user_id}}) {
      const auto member = payload->find(name);
      if (member == payload->end() || member->is_null()) continue;
      if (!member->is_string()) all_text = false;
      if (all_text) *out = member->get<std::string>();
    }
    if (!all_text) expected = {};
  }
  FUZZ_CHECK(claims == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  CheckTokenClaims(text);
  const auto document = json::ParseOrdered(text);
  if (!document) return 0;
  CheckConfiguration(*document);
  CheckLoginFile(*document);
  return 0;
}
