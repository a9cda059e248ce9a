// URLs, queries and header names from any text. Parsing never crashes; a URL that parses writes
// out to a text that parses to the same text again, resolves against a base, and never shows
// its password when redacted; a password planted in a URL is never in the parse error or the
// redacted form; queries and header names survive their own encoding.
#include <cstdint>
#include <string>

#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/query.h"
#include "common/orrivan/net/http/url.h"
#include "fuzz_check.h"

namespace {

using namespace offerdesk::common::http;
using offerdesk::fuzz::AsText;
using offerdesk::fuzz::kPlantedSecret;

bool HasSecret(std::string_view text) { return text.find(kPlantedSecret) != std::string_view::npos; }

void CheckUrl(std::string_view text) {
  const auto reference = Url::ParseReference(text);
  const auto absolute = Url::Parse(text);
  if (absolute) {
    FUZZ_CHECK(reference.has_value() && *reference == *absolute);
    (void)absolute->Hostname();
    (void)absolute->EffectivePort();
    (void)absolute->RequestUri();
    const std::string written = absolute->String();
    const auto again = Url::Parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->String() == written);
    (void)absolute->Redacted();
  }
  if (reference) {
    static const auto base = Url::Parse("https://user:pw@console.example:8443/v2/a/b?page=2#top");
    FUZZ_CHECK(base.has_value());
    const Url resolved = base->ResolveReference(*reference);
    (void)resolved.String();
    (void)resolved.RequestUri();
  }
}

void CheckPlantedPassword(std::string_view text) {
  if (HasSecret(text)) return;
  const std::string secret(kPlantedSecret);
  for (const std::string& url : {"https://user:" + secret + "@" + std::string(text),
                                 "https://user:" + secret + "@console.example/" + std::string(text),
                                 "http://" + std::string(text) + ":" + secret + "@console.example"}) {
    // A "/", "?" or "#" before the planted password ends the authority: it is then a path.
    if (url.find_first_of("/?#", url.find("//") + 2) < url.find(secret)) continue;
    const auto parsed = Url::Parse(url);
    if (!parsed) {
      FUZZ_CHECK(!HasSecret(parsed.error().Message()));
      continue;
    }
    FUZZ_CHECK(!HasSecret(parsed->Redacted()));
  }
}

void CheckQuery(std::string_view text) {
  const Values values = ParseQuery(text);
  FUZZ_CHECK(ParseQuery(EncodeQuery(values)) == values);
  const auto unescaped = QueryUnescape(QueryEscape(text));
  FUZZ_CHECK(unescaped.has_value() && *unescaped == text);
  (void)QueryUnescape(text);
}

void CheckHeader(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const std::string value(colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1));
  const std::string canonical = CanonicalHeaderKey(name);
  FUZZ_CHECK(CanonicalHeaderKey(canonical) == canonical);
  FUZZ_CHECK(ValidHeaderName(canonical) == ValidHeaderName(name));
  (void)ValidHeaderValue(value);
  Header header;
  header.Add(name, value);
  FUZZ_CHECK(header.Has(name) && header.Get(name) == value && header.Values(canonical).size() == 1);
  header.Set(canonical, "replaced");
  FUZZ_CHECK(header.Get(name) == "replaced");
  header.Del(name);
  FUZZ_CHECK(!header.Has(name) && header.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  CheckUrl(text);
  CheckPlantedPassword(text);
  CheckQuery(text);
  CheckHeader(text);
  return 0;
}
