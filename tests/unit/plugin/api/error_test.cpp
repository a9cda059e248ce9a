/*
 * Checks how the console's error record is decoded and what error it becomes. A stream decoder is
 * fed each body, and each case compares the three fields and any mismatch reported by Finish. The
 * second test shows that only the message becomes the error's text, and that a record without one
 * names no error.
 */
#include "plugin/api/error.h"

#include <gtest/gtest.h>

#include "common/json/json_decode.h"
#include "common/json/json_reader.h"

namespace offerdesk::plugin::api {
namespace {

// The error record is filled member by member: whatever could be read stays, and a mismatch
// elsewhere is still reported.
TEST(CatalogErrorRecordTest, FilledMemberByMember) {
  struct Case {
    const char* body;
    ConsoleAPIError record;
    const char* error;  // "" when the body decodes
  };
  // A string status leaves 0 and is the only mismatch reported, while 1.5 for statusCode also
  // leaves 0; a null message reads as empty with no error, and fields around a mismatch are still
  // kept.
  const std::vector<Case> cases = {
      {R"({"status": 400, "statusCode": 4001, "message": "Broker URL invalid"})",
       {400, 4001, "Broker URL invalid"},
       ""},
      {R"({"status": "bad", "statusCode": 1.5, "message": "kept"})",
       {0, 0, "kept"},
       "(/status) type must be number, but is string"},
      {R"({"status": 500, "statusCode": 500})", {500, 500, ""}, ""},
      {R"({"error": "x"})", {0, 0, ""}, ""},
      {R"({"message": null})", {0, 0, ""}, ""},
      {R"({"message": 7, "status": 404})", {404, 0, ""}, "(/message) type must be string, but is number 7"},
      {R"(["message"])", {0, 0, ""}, "type must be object, but is array"},
  };
  for (const auto& c : cases) {
    ConsoleAPIError record;
    const auto reader = common::json::decode::NewStreamDecoder(record);
    // Read succeeds here even for mistyped bodies; their mismatches come back from Finish.
    ASSERT_TRUE(common::json::Read(c.body, *reader)) << c.body;
    const auto decoded = reader->Finish();
    EXPECT_EQ(decoded ? "" : decoded.error().Message(), c.error) << c.body;
    EXPECT_EQ(record.Status, c.record.Status) << c.body;
    EXPECT_EQ(record.StatusCode, c.record.StatusCode) << c.body;
    EXPECT_EQ(record.Message, c.record.Message) << c.body;
  }
}

TEST(CatalogErrorRecordTest, ItsTextIsTheMessageAlone) {
  const ConsoleAPIError record{403, 403, "You are not authorized to perform the requested action"};
  EXPECT_EQ(record.AsError().Message(), "You are not authorized to perform the requested action");
  ASSERT_TRUE(record.Named());
  EXPECT_EQ(record.Named()->Message(), "You are not authorized to perform the requested action");
  EXPECT_FALSE((ConsoleAPIError{500, 500, ""}).Named()) << "no message, no error of its own";
}

}  // namespace
}  // namespace offerdesk::plugin::api
