/*
 * Tests the REST Client over an HttpClient whose transport is a FakeTransport or a small transport
 * defined here, so each exchange has a known status and body. The fixture's Answering builds the
 * client and keeps a pointer to its transport, so tests can later look at the requests sent and at
 * how many body pieces were taken. Client::Do is called with each kind of success target (a
 * decoded record, a string, an output stream, a stream decoder, or none) and with an optional
 * error record. The checks cover the outcome kind, the error kind and message, the response, and
 * what each target received. A shared table of cases runs once with whole bodies and again with
 * bodies cut into 1- and 4-byte pieces, to show that streaming does not change the outcome.
 */
#include "common/orrivan/net/http/rest/client.h"

#include "common/json/reader_thread.h"

#include <sstream>

#include <gtest/gtest.h>

#include "../fake_transport.h"

namespace offerdesk::common::rest {
namespace {

using offerdesk::testing::FakeTransport;
using offerdesk::testing::MakeResponse;

// The record decoded from success bodies. VisitFields below pairs each JSON member name with the
// field it fills.
struct Record {
  std::string name;
  int32_t count = 0;
};
template <class Visit>
void VisitFields(Record& r, Visit&& visit) {
  visit("name", r.name);
  visit("count", r.count);
}

// The error record read from a non-success body. Only its "message" member is read.
struct ServerError {
  std::string message;
};
template <class Visit>
void VisitFields(ServerError& e, Visit&& visit) {
  visit("message", e.message);
}

// The error a ServerError names: its message, when it has one.
std::optional<errors::Error> Named(const ServerError& e, int, const errors::Expected<void>&) {
  // An empty message names no error, so the outcome falls back to the status error. The "whose
  // record names no error" row expects exactly this.
  if (e.message.empty()) return std::nullopt;
  return errors::Error(e.message);
}

// Keeps the transport of the last client made, so a test can read what that transport saw. The
// pointer is valid only while that client is alive.
class ClientTest : public ::testing::Test {
 protected:
  // A client whose every request is answered with `status` and `body`; a success body is
  // streamed to its target in pieces of `pieces_` bytes when that is set.
  Client Answering(int status, std::string body) {
    // The lambda holds copies of status and body, so every Do on this client gets the same answer,
    // however many times it is called.
    auto transport = std::make_unique<FakeTransport>([status, body](const http::HttpRequest&) {
      return errors::Expected<http::HttpResponse>(MakeResponse(status, body));
    });
    // pieces_ is copied here, so a test must set it before calling Answering for it to take
    // effect.
    transport->pieces = pieces_;
    // The raw pointer is taken before ownership moves into the HttpClient. It dangles once that
    // client is destroyed.
    transport_ = transport.get();
    return Client{std::make_unique<http::HttpClient>(std::move(transport)), {}};
  }

  void ExpectOutcomesByTheTable();

  FakeTransport* transport_ = nullptr;  // the last client made owns it
  std::size_t pieces_ = 0;
};

// One client answers all four calls with the same body, so each Do shows a different target.
// DecodeInto reads the first JSON value and is not stopped by the trailing text. The string target
// keeps its "kept:" prefix and gets the body appended. The output stream gets exactly the body.
// With no target, the body stays in response->body.
TEST_F(ClientTest, SuccessBodyGoesWhereTheCallerAsked) {
  Client client = Answering(200, "{\"name\":\"broker\",\"count\":2} trailing text");
  Request request = NewRequest("GET", "https://console.example/x");

  Record record;
  Outcome decoded = client.Do(request, DecodeInto(record));
  ASSERT_TRUE(decoded.ok()) << decoded.error->Message();
  EXPECT_EQ(decoded.StatusCode(), 200);
  EXPECT_EQ(record.name, "broker");
  EXPECT_EQ(record.count, 2);

  std::string bytes = "kept:";
  ASSERT_TRUE(client.Do(request, &bytes).ok());
  EXPECT_EQ(bytes, "kept:{\"name\":\"broker\",\"count\":2} trailing text");

  std::ostringstream out;
  ASSERT_TRUE(client.Do(request, static_cast<std::ostream*>(&out)).ok());
  EXPECT_EQ(out.str(), "{\"name\":\"broker\",\"count\":2} trailing text");

  Outcome ignored = client.Do(request);
  EXPECT_TRUE(ignored.ok());
  EXPECT_EQ(ignored.response->body, "{\"name\":\"broker\",\"count\":2} trailing text");
}

// A stream decoder that writes down the events it gets, and whether it was finished or discarded.
struct Events {
  std::string log;
  bool finished = false;
  bool discarded = false;
};
// Every callback returns true, so parsing never stops early. number_unsigned adds a "u", so the
// log shows that 1 arrives as an unsigned integer and -2 as a signed one.
class EventLog : public json::StreamDecoder {
 public:
  explicit EventLog(Events& events) : e_(events) {}
  bool null() override { return Log("null"); }
  bool boolean(bool v) override { return Log(v ? "true" : "false"); }
  bool number_integer(std::int64_t v) override { return Log(std::to_string(v)); }
  bool number_unsigned(std::uint64_t v) override { return Log(std::to_string(v) + "u"); }
  // The float is printed with nlohmann::json's dump, so 2.5 is logged as "2.5".
  bool number_float(double v, std::string_view) override { return Log(nlohmann::json(v).dump()); }
  bool string(std::string_view v) override { return Log("\"" + std::string(v) + "\""); }
  bool start_object() override { return Log("{"); }
  bool key(std::string_view k) override { return Log(std::string(k) + ":"); }
  bool end_object() override { return Log("}"); }
  bool start_array() override { return Log("["); }
  bool end_array() override { return Log("]"); }
  errors::Expected<void> Finish() override {
    e_.finished = true;
    return {};
  }
  void Discard() override { e_.discarded = true; }

 private:
  bool Log(const std::string& event) {
    e_.log += event + " ";
    return true;
  }
  Events& e_;
};

ResponseTarget Logging(Events& events) { return ResponseTarget(std::make_unique<EventLog>(events)); }

TEST_F(ClientTest, StreamDecoderReadsTheFirstValueOfASuccessBody) {
  Request request = NewRequest("GET", "https://console.example/x");
  {
    // Only the first JSON value reaches the decoder; the second document gives no events.
    // response->body still holds the full text.
    Client client = Answering(200, R"({"a": [1, -2, 2.5, "s", true, null, {}]} {"ignored": 1})");
    Events events;
    Outcome result = client.Do(request, Logging(events));
    ASSERT_TRUE(result.ok()) << result.error->Message();
    EXPECT_EQ(events.log, "{ a: [ 1u -2 2.5 \"s\" true null { } ] } ");
    EXPECT_TRUE(events.finished);
    EXPECT_EQ(result.response->body, R"({"a": [1, -2, 2.5, "s", true, null, {}]} {"ignored": 1})");
  }
  {
    // A body of only white space is reported as kEmptyResponseBody before the decoder is fed, so
    // Finish is never called.
    Client client = Answering(200, " \n");
    Events events;
    Outcome result = client.Do(request, Logging(events));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
    EXPECT_EQ(result.error->GetKind(), errors::Kind::kEmptyResponseBody);
    EXPECT_EQ(result.error->Message(), "empty response body");
    EXPECT_FALSE(events.finished);
  }
  {
    // A syntax error is the answer's error; the decoder is discarded, not finished.
    Client client = Answering(200, R"({"a": [1, )");
    Events events;
    Outcome result = client.Do(request, Logging(events));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
    // The 10-character body runs out after its last character, so the error is at column 11.
    EXPECT_EQ(result.error->Message(),
              "parse error at line 1, column 11: syntax error while parsing value - unexpected end of input; "
              "expected '[', '{', or a literal");
    EXPECT_FALSE(events.finished);
    EXPECT_TRUE(events.discarded);
  }
  {
    // A non-success status is never fed to the success target. The log stays empty, and the
    // outcome is kStatusError with kind kErrorResponse.
    Client client = Answering(404, R"({"a": 1})");
    Events events;
    Outcome result = client.Do(request, Logging(events));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.kind, Outcome::Kind::kStatusError);
    EXPECT_EQ(result.error->GetKind(), errors::Kind::kErrorResponse);
    EXPECT_EQ(events.log, "");
    EXPECT_FALSE(events.finished);
  }
}

// Shared by two tests, so the same rows are checked with whole and with streamed bodies. A Case
// says whether a record and an error record are passed. It then gives the expected outcome, the
// error kind (none means no error), the message (empty means not checked), and the message the
// error record ends up holding.
void ClientTest::ExpectOutcomesByTheTable() {
  using K = Outcome::Kind;
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool with_record;
    bool with_error_record;
    Outcome::Kind outcome;
    std::optional<errors::Kind> kind;  // none: no error
    std::string message;
    std::string error_record_message;
  };
  // The rows show these rules. Only 2xx is success: 199 and 300 both give kStatusError. An empty
  // or white-space 2xx body fails only when a record is expected. A status error's message is a
  // fixed prefix with the status and the body, with line ends and control bytes escaped. The error
  // record is used only when the body is exactly one JSON document and Named returns an error for
  // it.
  const Case cases[] = {
      {"204 without body where a record is expected", 204, "", true, false, K::kFailed,
       errors::Kind::kEmptyResponseBody, "empty response body", ""},
      {"200 with only white space", 200, " \n", true, false, K::kFailed, errors::Kind::kEmptyResponseBody,
       "empty response body", ""},
      {"204 without body and no record", 204, "", false, false, K::kSuccess, std::nullopt, "", ""},
      {"200 with a body that is not JSON", 200, "<html>", true, false, K::kFailed, errors::Kind::kGeneric, "",
       ""},
      {"404 with empty body even with an error record", 404, "", false, true, K::kStatusError,
       errors::Kind::kErrorResponse, "Error response from server. Status code: 404; message: ", ""},
      {"500 JSON body read into the error record, which names the error", 500,
       "{\"message\":\"broker exists\"}", false, true, K::kErrorRecord, errors::Kind::kGeneric,
       "broker exists", "broker exists"},
      {"500 JSON body without an error record", 500, "{\"message\":\"broker exists\"}", false, false,
       K::kStatusError, errors::Kind::kErrorResponse,
       "Error response from server. Status code: 500; message: {\"message\":\"broker exists\"}", ""},
      {"500 JSON body whose record names no error", 500, "{\"status\":500}", false, true, K::kStatusError,
       errors::Kind::kErrorResponse,
       "Error response from server. Status code: 500; message: {\"status\":500}", ""},
      {"400 body that is not JSON with an error record", 400, "Bad Request", false, true, K::kStatusError,
       errors::Kind::kErrorResponse, "Error response from server. Status code: 400; message: Bad Request",
       ""},
      {"500 JSON followed by other text is not an error record", 500, "{\"message\":\"x\"}\n<html>", false,
       true, K::kStatusError, errors::Kind::kErrorResponse,
       "Error response from server. Status code: 500; message: {\"message\":\"x\"}\\n<html>", ""},
      // A gateway's page is quoted on one line, its controls shown, the line end after it left
      // out; the raw body stays in the detail.
      {"502 page with controls quoted on one line", 502,
       "<h1>\x1b]0;owned\x07</h1>\r\n<p>\xE2\x80\xAE</p>\r\n", false, true, K::kStatusError,
       errors::Kind::kErrorResponse,
       "Error response from server. Status code: 502; message: "
       "<h1>\\x1b]0;owned\\x07</h1>\\r\\n<p>\\u202e</p>",
       ""},
      {"199 is not a success", 199, "", true, false, K::kStatusError, errors::Kind::kErrorResponse,
       "Error response from server. Status code: 199; message: ", ""},
      {"300 is not a success", 300, "x", true, false, K::kStatusError, errors::Kind::kErrorResponse,
       "Error response from server. Status code: 300; message: x", ""},
  };
  for (const Case& c : cases) {
    Client client = Answering(c.status, c.body);
    Request request = NewRequest("GET", "https://console.example/x");
    Record record;
    ServerError error_record;
    // A default-constructed ResponseTarget or ErrorRecord means "none", so one Do call covers all
    // four combinations of the two flags.
    Outcome result = client.Do(request, c.with_record ? DecodeInto(record) : ResponseTarget(),
                               c.with_error_record ? ErrorInto(error_record, Named) : ErrorRecord());
    // Every row here got an answer from the transport, so the response must come back even when
    // there is an error. Build and transport failures are the cases without one.
    ASSERT_TRUE(result.response) << c.name << ": the response comes back with the error";
    EXPECT_EQ(result.StatusCode(), c.status) << c.name;
    EXPECT_EQ(result.kind, c.outcome) << c.name;
    if (!c.kind) {
      EXPECT_FALSE(result.error) << c.name << ": " << result.error->Message();
    } else {
      ASSERT_TRUE(result.error) << c.name;
      EXPECT_EQ(result.error->GetKind(), *c.kind) << c.name;
      if (!c.message.empty()) {
        EXPECT_EQ(result.error->Message(), c.message) << c.name;
      }
      // A status error also carries the status and the raw, unescaped body as its detail. Message
      // holds the escaped, one-line form.
      if (*c.kind == errors::Kind::kErrorResponse) {
        EXPECT_EQ(result.error->Status(), c.status);
        EXPECT_EQ(result.error->Detail(), c.body);
      }
    }
    // Only the row whose body is one JSON document with a non-empty message leaves text here;
    // every other row leaves it empty.
    EXPECT_EQ(error_record.message, c.error_record_message) << c.name;
  }
}

TEST_F(ClientTest, AnswersBecomeOutcomesByTheTable) { ExpectOutcomesByTheTable(); }

// A success body handed on as it arrives comes to the same outcome, however it is cut; an error
// body is never streamed.
TEST_F(ClientTest, AStreamedBodyComesToTheSameOutcomes) {
  // pieces_ is set before each run because Answering copies it into every transport the table
  // creates. A value of 1 cuts the body into single bytes, and 4 into four-byte pieces.
  for (std::size_t pieces : {1, 4}) {
    SCOPED_TRACE(pieces);
    pieces_ = pieces;
    ExpectOutcomesByTheTable();
  }
}

// Every kind of target takes a body in pieces: the response then holds none.
TEST_F(ClientTest, SuccessBodyInPiecesGoesWhereTheCallerAsked) {
  pieces_ = 3;
  const std::string body = "{\"name\":\"broker\",\"count\":2} trailing text";
  Client client = Answering(200, body);
  Request request = NewRequest("GET", "https://console.example/x");

  Record record;
  Outcome decoded = client.Do(request, DecodeInto(record));
  ASSERT_TRUE(decoded.ok()) << decoded.error->Message();
  EXPECT_EQ(record.name, "broker");
  EXPECT_EQ(record.count, 2);
  // A body streamed to a target is not kept in the response, and body_streamed reports this.
  EXPECT_TRUE(decoded.response->body_streamed);
  EXPECT_EQ(decoded.response->body, "");
  // (size + 2) / 3 is size / 3 rounded up. The 41-byte body arrives as 13 full pieces and one
  // 2-byte piece, 14 in all.
  EXPECT_EQ(transport_->pieces_taken, (body.size() + 2) / 3);

  std::string bytes = "kept:";
  ASSERT_TRUE(client.Do(request, &bytes).ok());
  EXPECT_EQ(bytes, "kept:" + body);

  std::ostringstream out;
  ASSERT_TRUE(client.Do(request, static_cast<std::ostream*>(&out)).ok());
  EXPECT_EQ(out.str(), body);

  // Without a target the body stays in the response, for the caller to read.
  Outcome ignored = client.Do(request);
  EXPECT_TRUE(ignored.ok());
  EXPECT_FALSE(ignored.response->body_streamed);
  EXPECT_EQ(ignored.response->body, body);
}

// A target that takes no more ends the body there: an output stream that fails is written to
// once, and an empty body fails it alike, whether it came whole or streamed.
TEST_F(ClientTest, ATargetThatFailsEndsTheBody) {
  // Four runs: a 10-byte body and an empty body, each sent whole (pieces 0) or in 2-byte pieces.
  for (const std::string body : {"0123456789", ""}) {
    for (std::size_t pieces : {0, 2}) {
      SCOPED_TRACE(body + ", pieces " + std::to_string(pieces));
      pieces_ = pieces;
      Client client = Answering(200, body);
      Request request = NewRequest("GET", "https://console.example/x");
      std::ostringstream out;
      // The stream starts out failed, so the first write to it fails.
      out.setstate(std::ios::failbit);
      Outcome result = client.Do(request, static_cast<std::ostream*>(&out));
      EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->Message(), "Error writing response body");
      EXPECT_EQ(result.StatusCode(), 200);
      // Exactly one piece is taken when a non-empty body is streamed, which shows that delivery
      // stops once the target refuses. An empty body, or a body sent whole, takes no pieces, yet
      // it fails with the same message.
      EXPECT_EQ(transport_->pieces_taken, pieces == 0 || body.empty() ? 0u : 1u);
    }
  }
}

// A transport that hands on the start of a body in pieces as a transport does, whatever Take
// says, and then finds the connection broken.
struct BreaksAfter final : http::Transport {
  // Offers all of sent_ in 16 KiB chunks, whatever Take returns, and then reports a kTransport
  // error. With a null success_body, nothing is offered.
  explicit BreaksAfter(std::string sent) : sent_(std::move(sent)) {}
  errors::Expected<http::HttpResponse> RoundTrip(http::HttpRequest& request) override {
    for (std::size_t at = 0; request.success_body != nullptr && at < sent_.size(); at += 16 * 1024)
      request.success_body->Take(std::string_view(sent_).substr(at, 16 * 1024));
    return errors::Fail(errors::Kind::kTransport, "Get \"https://console.example/x\": the connection broke");
  }
  std::string sent_;
};

// An exchange that fails once the body has begun to arrive leaves the record as if nothing had
// come: the decoder is discarded.
TEST_F(ClientTest, AFailureAfterTheBodyBeganDiscardsTheRecord) {
  // The body stops in the middle of the array, so the decoder has had events but no complete value
  // when the connection breaks.
  Client client{std::make_unique<http::HttpClient>(std::make_unique<BreaksAfter>(R"({"a": [1, )")), {}};
  Request request = NewRequest("GET", "https://console.example/x");
  Events events;
  Outcome result = client.Do(request, Logging(events));
  EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->GetKind(), errors::Kind::kTransport);
  EXPECT_TRUE(events.discarded);
  EXPECT_FALSE(events.finished);
}

// A long body is read on a thread of its own, which finds a syntax error after the transport
// has taken more: when the connection then breaks, the syntax error is what went wrong, as it was
// when the transport stopped at once.
TEST_F(ClientTest, ABodyThatBrokeBeforeTheConnectionDidFailsWithTheReadersError) {
  // The body grows to kOnCallersThread plus 100000 bytes, which puts the reading on the reader
  // thread. A stray "x" follows, then at least 20000 more bytes, so the transport keeps sending
  // after the error has been found.
  std::string body = "[";
  while (body.size() < json::ReaderThread::kOnCallersThread + 100000) body += "1,";
  const std::size_t broken_at = body.size();
  body += "x,";
  while (body.size() < broken_at + 20000) body += "1,";
  Client client{std::make_unique<http::HttpClient>(std::make_unique<BreaksAfter>(body)), {}};
  Request request = NewRequest("GET", "https://console.example/x");
  Events events;
  Outcome result = client.Do(request, Logging(events));
  EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
  ASSERT_TRUE(result.error);
  // The reader's syntax error wins over the transport failure that came after it.
  EXPECT_NE(result.error->GetKind(), errors::Kind::kTransport);
  EXPECT_FALSE(result.response) << "a failed exchange has no answer";
  // Columns start at 1. The "[" and the "1," pairs fill broken_at characters, so the "x" is at
  // column broken_at + 1.
  const std::string column = std::to_string(broken_at + 1);
  EXPECT_TRUE(
      result.error->Message().starts_with("parse error at line 1, column " + column + ": syntax error"))
      << result.error->Message();
  EXPECT_TRUE(events.discarded);
}

// The error record hears what its reading found: a member of the wrong type is the record's to
// weigh, while a body that is not one JSON document is never its to read.
TEST_F(ClientTest, ErrorRecordHearsTheStatusAndWhatTheReadingFound) {
  // "message" holds a number, so reading the record fails. The callback still runs and gets that
  // failure in read, along with the status. What it returns becomes the outcome's error, with kind
  // kErrorRecord.
  Client client = Answering(409, R"({"message": 7})");
  Request request = NewRequest("GET", "https://console.example/x");
  ServerError error_record;
  int heard_status = 0;
  std::string heard;
  Outcome result = client.Do(
      request, {},
      ErrorInto(error_record, [&](const ServerError&, int status, const errors::Expected<void>& read) {
        heard_status = status;
        heard = read ? "" : read.error().Message();
        return std::optional<errors::Error>(errors::Error("conflict"));
      }));
  EXPECT_EQ(result.kind, Outcome::Kind::kErrorRecord);
  EXPECT_EQ(result.error->Message(), "conflict");
  EXPECT_EQ(heard_status, 409);
  EXPECT_EQ(heard, "(/message) type must be string, but is number 7");
}

// Defaults are added to the request that is sent, only for headers the request lacks. Accept and
// Content-Type default to application/json for every method, including DELETE with no body.
TEST_F(ClientTest, DefaultHeadersFillOnlyWhatTheRequestLacks) {
  Client client = Answering(200, "{}");
  client.DefaultHeader.Set("User-Agent", "Orrivan CLI 0.3.3 / linux ");
  client.DefaultHeader.Set("Authorization", "bearer stored");
  client.DefaultHeader.Add("Accept-Language", "fr_FR");
  client.DefaultHeader.Add("Accept-Language", "fr");

  Request plain = NewRequest("DELETE", "https://console.example/x");
  ASSERT_TRUE(client.Do(plain).ok());
  const http::Header& sent = transport_->requests.back().header;
  EXPECT_EQ(sent.Get("Authorization"), "bearer stored");
  EXPECT_EQ(sent.Values("Accept-Language"), (std::vector<std::string>{"fr_FR", "fr"}));
  EXPECT_EQ(sent.Get("Accept"), "application/json") << "every method, also without a body";
  EXPECT_EQ(sent.Get("Content-Type"), "application/json");
  EXPECT_EQ(sent.Get("User-Agent"), "Orrivan CLI 0.3.3 / linux ");

  Request own = NewRequest("PUT", "https://console.example/icon");
  own.Set("Accept", "image/*").Set("Content-Type", "image/jpeg").Set("Authorization", "Basic abc");
  own.Set("Accept-Language", "");  // empty counts as missing
  ASSERT_TRUE(client.Do(own).ok());
  const http::Header& kept = transport_->requests.back().header;
  EXPECT_EQ(kept.Values("Accept"), (std::vector<std::string>{"image/*"}));
  EXPECT_EQ(kept.Values("Content-Type"), (std::vector<std::string>{"image/jpeg"}));
  EXPECT_EQ(kept.Values("Authorization"), (std::vector<std::string>{"Basic abc"}));
  // The empty value the request set stays first, and both defaults follow it. An empty header
  // counts as missing, but it is not removed.
  EXPECT_EQ(kept.Values("Accept-Language"), (std::vector<std::string>{"", "fr_FR", "fr"}));
  // The defaults go only into the request that is sent; the caller's Request still has no
  // User-Agent.
  EXPECT_FALSE(own.GetHeader().Has("User-Agent")) << "defaults never leak into the caller's request";
}

// A URL that fails to parse stops Do before the transport is reached, so no request is recorded
// and no response comes back. A transport error likewise gives kFailed, no response and StatusCode
// 0.
TEST_F(ClientTest, BuildAndTransportFailuresComeBackWithoutResponse) {
  Client client = Answering(200, "{}");
  Request bad = NewRequest("GET", "http://bad host/");
  Outcome built = client.Do(bad);
  EXPECT_FALSE(built.response);
  ASSERT_TRUE(built.error);
  EXPECT_EQ(built.error->Message(), "parse \"http://bad host/\": invalid character \" \" in host name");
  EXPECT_TRUE(transport_->requests.empty());

  auto failing =
      std::make_unique<FakeTransport>([](const http::HttpRequest&) -> errors::Expected<http::HttpResponse> {
        return errors::Fail(errors::Kind::kTransport,
                            "Get \"https://console.example/x\": connection refused");
      });
  Client offline{std::make_unique<http::HttpClient>(std::move(failing)), {}};
  Request request = NewRequest("GET", "https://console.example/x");
  Outcome result = offline.Do(request);
  EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
  EXPECT_FALSE(result.response);
  EXPECT_EQ(result.StatusCode(), 0);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->GetKind(), errors::Kind::kTransport);
}

// A member of the wrong type fails decoding. The message names the member's JSON path, here /name,
// and its type and value.
TEST_F(ClientTest, RecordOfTheWrongShapeIsAnError) {
  Client client = Answering(200, "{\"name\":5}");
  Request request = NewRequest("GET", "https://console.example/x");
  Record record;
  Outcome result = client.Do(request, DecodeInto(record));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.kind, Outcome::Kind::kFailed);
  EXPECT_EQ(result.error->Message(), "(/name) type must be string, but is number 5");
}

}  // namespace
}  // namespace offerdesk::common::rest
