#include "common/json/json_decode.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_state.h"
#include "common/orrivan/net/http/rest/client.h"
#include "offerings_oracle.h"
#include "plugin/models/service.h"
#include "support/temp_dir.h"
#include "unit/common/orrivan/net/http/fake_transport.h"

namespace offerdesk::plugin::models {
namespace {

using common::errors::Expected;

// What a caller of the REST client gets for a success answer with `body`: the record, or the
// error's text.
struct Outcome {
  ServiceOfferingsInfo record;
  std::string error;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  if (!outcome.error.empty()) return out << "error: " << outcome.error;
  return out << outcome.record.Resources.size() << " offerings, total " << outcome.record.TotalResults;
}

// A client answering `body`, handed on in pieces of `pieces` bytes as it arrives (0: whole).
common::rest::Client Answering(std::string body, std::size_t pieces = 0) {
  auto transport = std::make_unique<offerdesk::testing::FakeTransport>(
      [body = std::move(body)](const common::http::HttpRequest&) -> Expected<common::http::HttpResponse> {
        return offerdesk::testing::MakeResponse(200, body);
      });
  transport->pieces = pieces;
  return common::rest::Client{std::make_unique<common::http::HttpClient>(std::move(transport)), {}};
}

// The offering list read straight from the text, as the catalog client reads it.
Outcome Streamed(const std::string& body) {
  auto request = common::rest::NewRequest("GET", "https://console.example/rest/v2/services");
  Outcome outcome;
  const auto result = Answering(body).Do(request, common::rest::DecodeInto(outcome.record));
  if (result.error) outcome = Outcome{{}, result.error->Message()};
  return outcome;
}

// Whether the reader came to what nlohmann's own parser and plain member reading come to.
::testing::AssertionResult AgreesWithTheOracle(const std::string& text) {
  const Outcome streamed = Streamed(text);
  const oracle::Reading expected = oracle::ReadOfferings(text);
  const bool agrees = oracle::Agrees(expected, streamed.error, streamed.record);
  if (agrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "read " << streamed << ", the oracle says " << oracle::Describe(expected);
}

std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct Case {
  std::string text;
  std::string error;  // "" for success
};

// Offering lists right and wrong in every way the rules tell apart.
std::vector<Case> ListCases() {
  return {
      // Wrong types at each level.
      {"[]", "type must be object, but is array"},
      {"\"list\"", "type must be object, but is string"},
      {"1.5", "type must be object, but is number 1.5"},
      {"true", "type must be object, but is boolean"},
      {R"({"total_results": "3"})", "(/total_results) type must be number, but is string"},
      {R"({"total_results": true})", "(/total_results) type must be number, but is boolean"},
      {R"({"total_results": {}})", "(/total_results) type must be number, but is object"},
      {R"({"total_results": [1]})", "(/total_results) type must be number, but is array"},
      {R"({"total_results": 1.5})", "(/total_results) type must be 32-bit integer, but is number 1.5"},
      {R"({"total_results": 1e2})", "(/total_results) type must be 32-bit integer, but is number 100.0"},
      {R"({"total_results": 2147483648})",
       "(/total_results) type must be 32-bit integer, but is number 2147483648"},
      {R"({"total_results": -2147483649})",
       "(/total_results) type must be 32-bit integer, but is number -2147483649"},
      {R"({"resources": {}})", "(/resources) type must be array, but is object"},
      {R"({"resources": "all"})", "(/resources) type must be array, but is string"},
      {R"({"resources": [null, 7]})", "(/resources/1) type must be object, but is number 7"},
      {R"({"resources": [[]]})", "(/resources/0) type must be object, but is array"},
      {R"({"resources": [{"metadata": []}]})", "(/resources/0/metadata) type must be object, but is array"},
      {R"({"resources": [{"entity": -3}]})", "(/resources/0/entity) type must be object, but is number -3"},
      {R"({"resources": [{"metadata": {"guid": false}}]})",
       "(/resources/0/metadata/guid) type must be string, but is boolean"},
      {R"({"resources": [{"entity": {"timeout": 30}}]})",
       "(/resources/0/entity/timeout) type must be string, but is number 30"},
      {R"({"resources": [{"entity": {"active": "yes"}}]})",
       "(/resources/0/entity/active) type must be boolean, but is string"},
      {R"({"resources": [{"entity": {"tags": "db"}}]})",
       "(/resources/0/entity/tags) type must be array, but is string"},
      {R"({"resources": [{"entity": {"tags": ["a", 1]}}]})",
       "(/resources/0/entity/tags/1) type must be string, but is number 1"},
      {R"({"resources": [{"entity": {"requires": [{"x": 1}]}}]})",
       "(/resources/0/entity/requires/0) type must be string, but is object"},
      // The first wrong value in reading order, wherever it stands in the text.
      {R"({"resources": [{"entity": {"label": 1}}], "total_results": "x"})",
       "(/total_results) type must be number, but is string"},
      {R"({"resources": [{"entity": {"active": 1, "label": 2}, "metadata": {"url": 3}}]})",
       "(/resources/0/metadata/url) type must be string, but is number 3"},
      {R"({"resources": [{"entity": {"version": 1, "label": 2}}]})",
       "(/resources/0/entity/label) type must be string, but is number 2"},
      {R"({"resources": [{"entity": {"tags": [1, 2]}}, {"entity": {"label": 3}}]})",
       "(/resources/0/entity/tags/0) type must be string, but is number 1"},
      // A syntax error anywhere wins over a wrong type before it.
      {R"({"total_results": "x", "resources": [}])",
       "parse error at line 1, column 38: syntax error while parsing value - unexpected '}'; expected '[', "
       "'{', "
       "or a literal"},
      // Nulls keep the empty value; a null element is an empty one.
      {"null", ""},
      {R"({"total_results": null, "resources": null})", ""},
      {R"({"resources": [null, {"metadata": null, "entity": {"label": null, "tags": [null, "b"]}}]})", ""},
      // Unknown members are passed over, whatever they hold.
      {R"({"next_url": {"resources": 5, "deep": [[{"label": 1}]]}, "resources": [{"entity":
          {"extra": {"label": 5}, "label": "x", "Label": 1}, "more": [1, {"a": [null]}]}]})",
       ""},
      // A repeated key: the last one counts alone.
      {R"({"total_results": "x", "total_results": 3})", ""},
      {R"({"total_results": 3, "total_results": null})", ""},
      {R"({"resources": [7], "resources": [{"entity": {"label": "kept"}}]})", ""},
      {R"({"resources": [{"entity": {"label": "a", "provider": "p"}, "entity": {"label": "b"}}]})", ""},
      {R"({"resources": [{"entity": {"tags": ["a"], "tags": ["b", 1]}}]})",
       "(/resources/0/entity/tags/1) type must be string, but is number 1"},
      {R"({"resources": [{"entity": {"label": 1, "tags": 2, "label": "ok"}}]})",
       "(/resources/0/entity/tags) type must be array, but is number 2"},
      // Deep nesting: passed over up to the reader's limit, refused beyond it.
      {R"({"x": )" + Nested(999, "") + "}", ""},
      {R"({"x": )" + Nested(1000, "") + "}", "exceeded max depth"},
      {R"({"resources": [{"entity": {"label": )" + Nested(990, "1") + "}}]}",
       "(/resources/0/entity/label) type must be string, but is array"},
      {R"({"resources": [{"entity": {"label": )" + Nested(1000, "1") + "}}]}", "exceeded max depth"},
      // The announced length is only the server's word.
      {R"({"total_results": 2147483647, "resources": [{}, null]})", ""},
      {R"({"total_results": 0, "resources": [{}, {}, {}]})", ""},
      // Only the first value counts.
      {R"({"total_results": 2} {"total_results": "x"})", ""},
      {R"({"total_results": 2} <html>)", ""},
      {"null null", ""},
      // Empty answers and broken ones.
      {"", "empty response body"},
      {" \r\n\t", "empty response body"},
      {R"({"resources": [{"entity": {"label": "x")",
       "parse error at line 1, column 40: syntax error while parsing object - unexpected end of input; "
       "expected '}'"},
      {R"({"total_results": 1.5e999})", "number overflow parsing '1.5e999'"},
  };
}

// Every case reads as the oracle says; the expected text pins down the error's words.
TEST(StreamDecodeTest, ReadsLikeTheOracle) {
  for (const auto& c : ListCases()) {
    SCOPED_TRACE(c.text.substr(0, 120));
    EXPECT_TRUE(AgreesWithTheOracle(c.text));
    EXPECT_EQ(Streamed(c.text).error, c.error);
  }
}

// The list read one offering at a time, as service-offerings reads it: the summaries the sink
// holds once the reading is over (those of a list that did not count dropped), and the error.
struct Summaries {
  std::vector<ServiceOfferingSummary> taken;
  std::string error;
};

Summaries StreamedSummaries(const std::string& body, std::size_t pieces) {
  struct Sink final : common::json::decode::ElementSink<ServiceOfferingSummary> {
    void Take(ServiceOfferingSummary& offering) override { taken.push_back(offering); }
    void Restart() override { taken.clear(); }
    std::vector<ServiceOfferingSummary> taken;
  };
  Sink sink;
  ServiceOfferingStream<ServiceOfferingSummary> stream;
  stream.Resources.sink = &sink;
  auto request = common::rest::NewRequest("GET", "https://console.example/rest/v2/services");
  const auto result = Answering(body, pieces).Do(request, common::rest::DecodeInto(stream));
  return Summaries{std::move(sink.taken), result.error ? result.error->Message() : ""};
}

// Whether the list read one summary at a time, whole or cut into pieces, comes to what reading
// the whole list into records does: the same error, word for word (a member the summary only
// checks fails as the record's does, first in reading order), or the summary of each offering
// in order. A text that does not read leaves the sink with nothing.
::testing::AssertionResult SummariesAgree(const std::string& text) {
  const Outcome whole = Streamed(text);
  for (const std::size_t pieces : {0, 5}) {
    const Summaries summaries = StreamedSummaries(text, pieces);
    if (summaries.error != whole.error) {
      return ::testing::AssertionFailure() << "pieces " << pieces << ": \"" << summaries.error
                                           << "\", read whole: \"" << whole.error << "\"";
    }
    std::vector<ServiceOfferingSummary> expected;
    if (whole.error.empty()) {
      for (const auto& offering : whole.record.Resources) expected.push_back(oracle::Summarize(offering));
    }
    const bool typeError = whole.error.find("type must be ") != std::string::npos;
    if (!typeError && summaries.taken != expected) {
      return ::testing::AssertionFailure() << "pieces " << pieces << ": " << summaries.taken.size()
                                           << " summaries, " << expected.size() << " offerings";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(StreamDecodeTest, SummariesOneAtATimeAgreeWithTheWholeList) {
  for (const auto& c : ListCases()) EXPECT_TRUE(SummariesAgree(c.text)) << c.text.substr(0, 120);

  tools::CatalogState state;
  state.Seed(300);
  EXPECT_TRUE(SummariesAgree(*state.ListOfferings().body));
  tools::CatalogState small;
  small.Seed(0);
  const std::string seeded = *small.ListOfferings().body;
  for (std::size_t cut = 0; cut < seeded.size(); cut += 7) {
    ASSERT_TRUE(SummariesAgree(seeded.substr(0, cut))) << "cut at " << cut;
  }
  const std::filesystem::path dir =
      std::filesystem::path(OFFERDESK_TEST_DATA_DIR) / "json-test-suite/test_parsing";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_TRUE(SummariesAgree(offerdesk::testing::ReadFile(entry.path()))) << entry.path().filename();
  }
}

// Every field of an offering, in the server's order; a null entry and a member given twice.
TEST(StreamDecodeTest, FillsEveryFieldAndKeepsServerOrder) {
  const std::string text = R"({"total_results": 7, "resources": [
    {"metadata": {"guid": "g1", "url": "/v2/services/g1", "created_at": "2024-01-02T03:04:05Z",
                  "updated_at": "yesterday"},
     "entity": {"label": "データベース", "provider": "p", "description": "d", "long_description": "ld",
                "version": "1.0", "url": "u", "info_url": "iu", "documentation_url": "du", "timeout": "30",
                "unique_id": "uid", "service_broker_guid": "bg", "service_plans_url": "spu",
                "tags": ["a", null, "b"], "requires": ["syslog"], "active": true, "bindable": true,
                "plan_updateable": true, "extra": 1}},
    null,
    {"entity": {"plan_updateable": false, "label": "third", "label": "3rd"}}]})";
  const Outcome outcome = Streamed(text);
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.record.TotalResults, 7);  // the server's count, even when it disagrees with the list
  ASSERT_EQ(outcome.record.Resources.size(), 3u);
  const ServiceOfferingInfo& first = outcome.record.Resources[0];
  EXPECT_EQ(first.Metadata,
            (ServiceOfferingMetadata{"g1", "/v2/services/g1", "2024-01-02T03:04:05Z", "yesterday"}));
  EXPECT_EQ(first.Entity, (ServiceOfferingEntity{"データベース",
                                                 "p",
                                                 "d",
                                                 "ld",
                                                 "1.0",
                                                 "u",
                                                 "iu",
                                                 "du",
                                                 "30",
                                                 "uid",
                                                 "bg",
                                                 "spu",
                                                 {"a", "", "b"},
                                                 {"syslog"},
                                                 true,
                                                 true,
                                                 true}));
  EXPECT_EQ(outcome.record.Resources[1], ServiceOfferingInfo{});
  EXPECT_EQ(outcome.record.Resources[2].Entity.Label, "3rd");
  EXPECT_FALSE(outcome.record.Resources[2].Entity.IsPlanUpdateable);
  EXPECT_EQ(outcome.record.Resources[2].Metadata, ServiceOfferingMetadata{});
  EXPECT_TRUE(AgreesWithTheOracle(text));
}

// The catalogue the sandbox serves, seeded texts in several scripts and generated offerings, and
// every prefix of a small list (a body cut short anywhere).
TEST(StreamDecodeTest, ReadsTheSandboxCatalogueAndEveryTruncationLikeTheOracle) {
  tools::CatalogState state;
  state.Seed(300);
  const std::string list = *state.ListOfferings().body;
  const Outcome whole = Streamed(list);
  ASSERT_EQ(whole.error, "");
  EXPECT_EQ(whole.record.Resources.size(), state.offering_count());
  EXPECT_TRUE(AgreesWithTheOracle(list));

  tools::CatalogState small;
  small.Seed(0);
  const std::string seeded = *small.ListOfferings().body;
  ASSERT_GT(seeded.size(), 1000u);
  for (std::size_t cut = 0; cut < seeded.size(); cut += 7) {
    const std::string text = seeded.substr(0, cut);
    ASSERT_TRUE(AgreesWithTheOracle(text)) << "cut at " << cut;
  }
}

// Every file of the public JSON test suite reads as the oracle says: accepted with the same
// record, refused with the same syntax error, or refused as an offering list for a wrong type.
TEST(StreamDecodeTest, FollowsTheJsonTestSuiteLikeTheOracle) {
  const std::filesystem::path dir =
      std::filesystem::path(OFFERDESK_TEST_DATA_DIR) / "json-test-suite/test_parsing";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string text = offerdesk::testing::ReadFile(entry.path());
    EXPECT_TRUE(AgreesWithTheOracle(text)) << entry.path().filename();
    ++seen;
  }
  EXPECT_GT(seen, 300);
}

}  // namespace
}  // namespace offerdesk::plugin::models
