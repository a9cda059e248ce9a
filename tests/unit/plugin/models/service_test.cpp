/*
 * Checks how the stream decoder fills the plugin's answer records from JSON. Absent or null
 * members leave fields empty. A member of the wrong type fails the whole answer with an error that
 * carries the member's JSON Pointer path. A record whose members do not start empty is refused
 * when its decoder is created. Every decoding goes through `Decode`: it builds a decoder over a
 * fresh record, feeds it the whole text, then calls `Finish`.
 */
#include "plugin/models/service.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/json/json_decode.h"
#include "common/json/json_reader.h"

namespace offerdesk::plugin::models {
namespace {

using common::errors::Expected;

// Decodes an answer the way the catalog client does: read from the text into a fresh record.
template <class Record>
Expected<Record> Decode(std::string_view text) {
  Record record;
  const auto reader = common::json::decode::NewStreamDecoder(record);
  // A read error is returned as is, and `Finish` is only reached when the whole text has read
  // without error.
  if (auto read = common::json::Read(text, *reader); !read) return std::unexpected(read.error());
  if (auto decoded = reader->Finish(); !decoded) return std::unexpected(decoded.error());
  return record;
}

// The error text of a decoding, "" when it succeeded.
template <class Record>
std::string DecodeError(std::string_view text) {
  const auto decoded = Decode<Record>(text);
  return decoded ? "" : decoded.error().Message();
}

// The same record takes two broker answer shapes. Key matching is case-sensitive: "Broker_Exists"
// holds a string, which would be a type error if it were matched, yet decoding succeeds.
TEST(ServiceRecordsTest, ConsoleAndProvisioningBrokerAnswersFillTheirFields) {
  const auto console = Decode<ServiceBrokerInfo>(R"({
    "broker_exists": true, "creatorId": "u-1", "username": "ana", "owningOrg": "org-a",
    "broker_url": "https://broker.example.com", "auth_username": "admin", "auth_password": "s3cret",
    "warnings": ["w1", "w2"], "unknown": {"nested": [1, 2]}, "Broker_Exists": "ignored, other case"})");
  ASSERT_TRUE(console) << console.error().Message();
  ServiceBrokerInfo expected;
  expected.Exists = true;
  expected.CreatorID = "u-1";
  expected.CreatorName = "ana";
  expected.Organization = "org-a";
  expected.URL = "https://broker.example.com";
  expected.AuthUsername = "admin";
  expected.AuthPassword = "s3cret";
  expected.Warnings = {"w1", "w2"};
  EXPECT_EQ(*console, expected);

  const auto provisioning = Decode<ServiceBrokerInfo>(
      R"({"created_by": {"client_id": "cli-7"}, "owningOrganization": "Org B", "owningOrgId": "ob-1"})");
  ASSERT_TRUE(provisioning) << provisioning.error().Message();
  // Only `client_id` was given, so the first two fields stay empty.
  EXPECT_EQ(provisioning->CreatedBy, (Created{"", "", "cli-7"}));
  EXPECT_EQ(provisioning->OrgName, "Org B");
  EXPECT_EQ(provisioning->OrgId, "ob-1");
  // `broker_exists` is absent, so `Exists` keeps its empty value, false.
  EXPECT_FALSE(provisioning->Exists);
}

// Absent and null members, and a null answer, leave every field at its empty value.
TEST(ServiceRecordsTest, AbsentOrNullMembersKeepTheEmptyValue) {
  // A whole-answer null decodes exactly like an empty object for every record type.
  for (const char* text : {"{}", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Decode<ServiceBrokerInfo>(text).value(), ServiceBrokerInfo{});
    EXPECT_EQ(Decode<ServiceOfferingsInfo>(text).value(), ServiceOfferingsInfo{});
    EXPECT_EQ(Decode<ServiceOfferingInfo>(text).value(), ServiceOfferingInfo{});
    EXPECT_EQ(Decode<BSSInfo>(text).value(), BSSInfo{});
  }
  EXPECT_EQ(Decode<ServiceBrokerInfo>(R"({"broker_exists": null, "creatorId": null, "warnings": null,
      "created_by": null, "owningOrgId": null})")
                .value(),
            ServiceBrokerInfo{});
  EXPECT_EQ(Decode<ServiceOfferingsInfo>(R"({"total_results": null, "resources": null})").value(),
            ServiceOfferingsInfo{});
  EXPECT_EQ(Decode<ServiceOfferingInfo>(R"({"metadata": null, "entity": {"label": null, "tags": null,
      "active": null}})")
                .value(),
            ServiceOfferingInfo{});
  // The list is not checked against `total_results`: a count of 3 with an empty array gives zero
  // offerings.
  EXPECT_EQ(Decode<ServiceOfferingsInfo>(R"({"total_results": 3, "resources": []})").value().Resources.size(),
            0u);
}

// A record is emptied member by member on a repeated key or a text that does not read: a member
// that starts other than empty would not come back to its start, so such a record is refused
// when its reader is made.
struct DefaultOn {
  // Starting at true rather than false is what makes the decoder refuse this record.
  bool enabled = true;
};
template <class Visit>
void VisitFields(DefaultOn& record, Visit&& visit) {
  visit("enabled", record.enabled);
}

TEST(ServiceRecordsTest, ARecordWhoseMembersStartOtherThanEmptyIsRefused) {
  DefaultOn record;
  // The refusal comes when the decoder is created, before any text is read.
  EXPECT_THROW(common::json::decode::NewStreamDecoder(record), std::logic_error);
}

TEST(ServiceRecordsTest, OnlyALiteralTrueEnablesTheProvisioningCatalog) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {R"({"supports": {"service_broker_cli": true}})", true},
      {R"({"supports": {"service_broker_cli": false}})", false},
      {R"({"supports": {}})", false},
      {R"({"supports": {"other": true}})", false},
      {R"({})", false},
  };
  for (const auto& [text, enabled] : cases) {
    const auto info = Decode<BSSInfo>(text);
    ASSERT_TRUE(info) << text << ": " << info.error().Message();
    EXPECT_EQ(info->Supports.ServiceBrokerCli, enabled) << text;
  }
  // The string "true" is a type error rather than false, so only the JSON literal enables the
  // catalog.
  EXPECT_EQ(DecodeError<BSSInfo>(R"({"supports": {"service_broker_cli": "true"}})"),
            "(/supports/service_broker_cli) type must be boolean, but is string");
}

// A member of the wrong JSON type fails the whole answer with the reader's error, which says
// where in the answer it was.
TEST(ServiceRecordsTest, WrongTypeFailsTheWholeAnswer) {
  struct Case {
    std::function<std::string(std::string_view)> decode;
    const char* text;
    const char* error;
  };
  // Each template is instantiated and taken as a function, so one table of `std::function` covers
  // three record types.
  const auto broker = DecodeError<ServiceBrokerInfo>;
  const auto list = DecodeError<ServiceOfferingsInfo>;
  const auto offering = DecodeError<ServiceOfferingInfo>;
  const std::vector<Case> cases = {
      {broker, R"({"broker_exists": "true"})", "(/broker_exists) type must be boolean, but is string"},
      {broker, R"({"creatorId": 12})", "(/creatorId) type must be string, but is number 12"},
      {broker, R"({"warnings": "careful"})", "(/warnings) type must be array, but is string"},
      {broker, R"({"warnings": ["a", 1]})", "(/warnings/1) type must be string, but is number 1"},
      {broker, R"({"created_by": "ana"})", "(/created_by) type must be object, but is string"},
      {broker, R"({"created_by": {"user_id": false}})",
       "(/created_by/user_id) type must be string, but is boolean"},
      {broker, R"([])", "type must be object, but is array"},
      {broker, R"("broker")", "type must be object, but is string"},
      {offering, R"({"entity": {"timeout": 30}})", "(/entity/timeout) type must be string, but is number 30"},
      {offering, R"({"metadata": []})", "(/metadata) type must be object, but is array"},
      {list, R"({"resources": [{}, {"entity": {"active": 1}}]})",
       "(/resources/1/entity/active) type must be boolean, but is number 1"},
      {list, R"({"resources": [null, "x"]})", "(/resources/1) type must be object, but is string"},
      {list, R"({"resources": {}})", "(/resources) type must be array, but is object"},
      {list, R"({"total_results": "3"})", "(/total_results) type must be number, but is string"},
      {list, R"({"total_results": 1.5})", "(/total_results) type must be 32-bit integer, but is number 1.5"},
      {list, R"({"total_results": 2147483648})",
       "(/total_results) type must be 32-bit integer, but is number 2147483648"},
      {list, R"({"total_results": -2147483649})",
       "(/total_results) type must be 32-bit integer, but is number -2147483649"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.decode(c.text), c.error) << c.text;

  // -2147483648 is the smallest 32-bit integer and is accepted, while -2147483649 is refused
  // above, so the range is inclusive at both ends.
  EXPECT_EQ(Decode<ServiceOfferingsInfo>(R"({"total_results": -2147483648})").value().TotalResults,
            -2147483648);
}

TEST(ServiceRecordsTest, TemplateRegistriesAreAnObjectOfTexts) {
  const auto decode = Decode<TemplateRegistries>;
  // A null value becomes an empty text under its key rather than dropping the key.
  EXPECT_EQ(decode(R"({"t1": "https://m/1.json", "t 2": null})").value(),
            (TemplateRegistries{{"t1", "https://m/1.json"}, {"t 2", ""}}));
  EXPECT_TRUE(decode("{}").value().empty());
  EXPECT_TRUE(decode("null").value().empty());
  EXPECT_EQ(decode(R"({"t1": 1})").error().Message(), "(/t1) type must be string, but is number 1");
  // Of several wrong values, the first in key order.
  EXPECT_EQ(decode(R"({"t2": 2, "t1": [], "t0": "ok"})").error().Message(),
            "(/t1) type must be string, but is array");
  EXPECT_EQ(decode(R"(["t1"])").error().Message(), "type must be object, but is array");
  // The key is the server's: the message shows its controls, never acts on them.
  EXPECT_EQ(decode(R"({"t\u001b[2J~/\u009b": 5})").error().Message(),
            "(/t\\x1b[2J~0~1\\u009b) type must be string, but is number 5");
}

}  // namespace
}  // namespace offerdesk::plugin::models
