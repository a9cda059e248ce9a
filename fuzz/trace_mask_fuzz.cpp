// The two maskers on any text: Sanitize (traced HTTP dumps) and MaskSecretsInText (user text
// quoted in messages) never crash, and Sanitize gives byte for byte what the former masker gives
// (tests/support/sanitize_oracle.h: the rules applied one full pass after another), whether it
// surveys the text whole or in two halves. When the input is JSON,
// secrets are planted in it: every member the masker must hide gets a known value, one more such member is
// added, and the document is written out in one of several layouts (and, for Sanitize, inside a request dump
// with a bearer token, an X-Auth-Token header and a password in the query). The known value must not survive.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/helpers/ascii.h"
#include "common/json/json_reader.h"
#include "common/json/json_writer.h"
#include "common/orrivan/trace/mask_secrets.h"
#include "common/orrivan/trace/sanitize.h"
#include "fuzz_check.h"
#include "support/sanitize_oracle.h"

namespace {

using namespace offerdesk::common;
using offerdesk::fuzz::AsText;
using offerdesk::fuzz::Choice;
using offerdesk::fuzz::kPlantedSecret;

bool ExactSecretKey(std::string_view key) {
  for (const auto secret : trace::kSecretKeys) {
    if (key == secret) return true;
  }
  return false;
}

bool AnyCaseSecretKey(std::string_view key) {
  for (const auto secret : trace::kSecretKeys) {
    if (helpers::EqualFold(key, secret)) return true;
  }
  return false;
}

// Gives every member whose key `is_secret` the planted value, at any depth, and adds `key` with
// it to the top object (wrapping a document that is not an object).
template <class IsSecret>
nlohmann::json Planted(nlohmann::json document, IsSecret is_secret, const std::string& key) {
  if (!document.is_object()) document = nlohmann::json{{"items", std::move(document)}};
  std::vector<nlohmann::json*> pending{&document};
  while (!pending.empty()) {
    nlohmann::json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto& [name, member] : value->items()) {
        if (is_secret(name)) {
          member = std::string(kPlantedSecret);
        } else {
          pending.push_back(&member);
        }
      }
    } else if (value->is_array()) {
      for (auto& element : *value) pending.push_back(&element);
    }
  }
  document[key] = std::string(kPlantedSecret);
  return document;
}

// How a server or a user may lay JSON out: what goes after a comma and around a colon.
struct Layout {
  std::string_view comma;
  std::string_view colon;
};
constexpr Layout kLayouts[] = {{",", ":"},  {", ", ": "}, {",\n  ", ": "},
                               {",", ": "}, {", ", ":"},  {" ,", " : "}};

void Write(const nlohmann::json& value, const Layout& layout, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [name, member] : value.items()) {
      if (!first) out += layout.comma;
      first = false;
      out += nlohmann::json(name).dump();
      out += layout.colon;
      Write(member, layout, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += layout.comma;
      first = false;
      Write(element, layout, out);
    }
    out += ']';
  } else {
    out += value.dump();
  }
}

// The document as text in the layout the input picks, or through the program's JSON writer.
std::string Written(const nlohmann::json& document, std::size_t choice) {
  if (choice == std::size(kLayouts)) {
    auto written = json::MarshalIndent(document);
    FUZZ_CHECK(written.has_value());
    return std::move(*written);
  }
  std::string out;
  Write(document, kLayouts[choice], out);
  return out;
}

bool HasSecret(std::string_view text) { return text.find(kPlantedSecret) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  const std::string oracle = offerdesk::testing::OracleSanitize(std::string(text));
  FUZZ_CHECK(trace::Sanitize(std::string(text)) == oracle);
  FUZZ_CHECK(trace::Sanitize(std::string(text), 1) == oracle);  // surveyed in two halves
  (void)trace::MaskSecretsInText(text);

  if (HasSecret(text)) return 0;
  const auto document = json::Parse(text);
  if (!document) return 0;
  const std::size_t layout = Choice(text, std::size(kLayouts) + 1);
  const std::string key(trace::kSecretKeys[Choice(text, trace::kSecretKeys.size(), 1)]);
  const std::string secret(kPlantedSecret);

  const std::string body = Written(Planted(*document, ExactSecretKey, key), layout);
  const std::string dump = "REQUEST: [2026-12-16T23:00:00Z]\nPOST /v2/service_brokers?password=" + secret +
                           "&page=1 HTTP/1.1\r\nHost: console.example\r\nAccept: application/json\r\n" +
                           "Authorization: bearer " + secret + "\r\nX-Auth-Token: " + secret +
                           "\r\nContent-Type: application/json\r\n\r\n" + body + "\n\n";
  const std::string sanitized = trace::Sanitize(dump);
  FUZZ_CHECK(!HasSecret(sanitized));
  FUZZ_CHECK(trace::Sanitize(std::string(dump)) == sanitized);
  FUZZ_CHECK(offerdesk::testing::OracleSanitize(dump) == sanitized);

  std::string any_case_key = key;
  if (Choice(text, 2, 2) == 1) {
    for (char& c : any_case_key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  const std::string typed = Written(Planted(*document, AnyCaseSecretKey, any_case_key), layout);
  FUZZ_CHECK(!HasSecret(trace::MaskSecretsInText(typed)));
  return 0;
}
