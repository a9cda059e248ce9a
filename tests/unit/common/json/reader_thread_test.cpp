#include "common/json/reader_thread.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/json_oracle.h"

namespace offerdesk::common::json {
namespace {

using Mode = PushReader::Mode;
using testing::EventRecorder;

// A list of records well over what is read on the caller's thread, with escapes, numbers and
// literals in every record.
std::string LongText(std::size_t records) {
  std::string text = "{\"total\":" + std::to_string(records) + ",\"resources\":[";
  for (std::size_t i = 0; i < records; ++i) {
    if (i != 0) text += ',';
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item-" + std::to_string(i) +
            "\",\"note\":\"a \\\"quoted\\\" line\\nand \\u00e9\",\"ratio\":-1.5e3,\"on\":true,\"gone\":null}";
  }
  text += "]}";
  return text;
}

// The largest piece the transports hand on (their receive buffers).
constexpr std::size_t kLargestPiece = 256 * 1024;

// What a reading came to, fed as a transport feeds it: pieces of pseudo-random sizes until a piece
// fails, then the end; and where the first piece that failed began.
struct Outcome {
  std::string events;
  std::string error;  // empty: none
  std::size_t refused_at = std::string::npos;
};

template <class Reader>
Outcome Fed(Reader& reader, const EventRecorder& recorder, std::string_view text, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Mostly what a TLS record holds, now and then a whole receive buffer.
  std::uniform_int_distribution<std::size_t> size(1, 48 * 1024);
  std::uniform_int_distribution<std::size_t> large(48 * 1024, kLargestPiece);
  Outcome outcome;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view piece = text.substr(at, random() % 4 == 0 ? large(random) : size(random));
    if (!reader.Feed(piece)) {
      outcome.refused_at = at;
      break;
    }
    at += piece.size();
  }
  const auto finished = reader.Finish();
  outcome.events = recorder.log();
  outcome.error = finished ? "" : finished.error().Message();
  return outcome;
}

Outcome ByReader(std::string_view text, std::uint32_t seed, std::size_t decline_at, std::size_t throw_at) {
  EventRecorder recorder(decline_at, throw_at);
  PushReader reader(recorder, Mode::kFirstValue);
  return Fed(reader, recorder, text, seed);
}

Outcome ByThread(std::string_view text, std::uint32_t seed, std::size_t decline_at, std::size_t throw_at) {
  EventRecorder recorder(decline_at, throw_at);
  ReaderThread reader(PushReader(recorder, Mode::kFirstValue));
  return Fed(reader, recorder, text, seed);
}

// The same events and the same error as the reader fed directly; a refusal comes later, but no
// later than the two buffers and the one being filled allow: a transport does not go on taking a
// body that was refused long before.
TEST(ReaderThreadTest, ReadsAsTheReaderReads) {
  const std::string whole = LongText(12000);
  ASSERT_GT(whole.size(), 4 * ReaderThread::kOnCallersThread);
  const auto broken_at = [&](std::size_t at, std::string_view with) {
    std::string text = whole;
    text.replace(at, with.size(), with);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::size_t decline_at = 0;
    std::size_t throw_at = 0;
  };
  const std::vector<Case> cases = {
      {"whole", whole},
      {"short", R"({"a":[1,2,{"b":"c"}]})"},
      {"cut short", whole.substr(0, whole.size() - 5)},
      {"syntax error before the thread", broken_at(1000, "}}")},
      {"syntax error on the thread", broken_at(whole.size() - 100000, "}}")},
      {"control character on the thread", broken_at(whole.size() / 2 + 300000, "\"\x01\"")},
      {"what follows the first value is ignored", whole + "[garbage"},
      {"the handler declines on the thread", whole, 120000},
      {"the handler gives up on the thread", whole, 0, 120000},
  };
  std::uint32_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome expected = ByReader(c.text, ++seed, c.decline_at, c.throw_at);
    const Outcome got = ByThread(c.text, seed, c.decline_at, c.throw_at);
    EXPECT_EQ(got.error, expected.error);
    EXPECT_TRUE(got.events == expected.events) << "the events differ";
    if (expected.refused_at == std::string::npos) {
      EXPECT_EQ(got.refused_at, std::string::npos);
    } else {
      EXPECT_GE(got.refused_at, expected.refused_at);
      EXPECT_LE(got.refused_at, expected.refused_at + kLargestPiece + 3 * ReaderThread::kPartSize);
    }
  }
}

// Notes the thread each event runs on; at its `throw_at`-th event, throws what is not a standard
// exception.
class Probe final : public EventHandler {
 public:
  explicit Probe(std::size_t throw_at = 0) : throw_at_(throw_at) {}
  bool null() override { return Event(); }
  bool boolean(bool) override { return Event(); }
  bool number_integer(std::int64_t) override { return Event(); }
  bool number_unsigned(std::uint64_t) override { return Event(); }
  bool number_float(double, std::string_view) override { return Event(); }
  bool string(std::string_view) override { return Event(); }
  bool start_object() override { return Event(); }
  bool key(std::string_view) override { return Event(); }
  bool end_object() override { return Event(); }
  bool start_array() override { return Event(); }
  bool end_array() override { return Event(); }

  std::vector<std::thread::id> threads;

 private:
  bool Event() {
    if (threads.empty() || threads.back() != std::this_thread::get_id())
      threads.push_back(std::this_thread::get_id());
    if (++events_ == throw_at_) throw 42;
    return true;
  }
  std::size_t throw_at_;
  std::size_t events_ = 0;
};

TEST(ReaderThreadTest, AShortTextIsReadOnTheCallersThreadALongOneOnItsOwn) {
  const auto threads_of = [](std::string_view text) {
    Probe notes;
    ReaderThread reader(PushReader(notes, Mode::kWhole));
    for (std::size_t at = 0; at < text.size(); at += 16 * 1024)
      EXPECT_TRUE(reader.Feed(text.substr(at, 16 * 1024)));
    EXPECT_TRUE(reader.Finish());
    return notes.threads;
  };
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(threads_of(LongText(100)), std::vector<std::thread::id>{caller});
  const auto long_text = threads_of(LongText(10000));
  ASSERT_EQ(long_text.size(), 2U);
  EXPECT_EQ(long_text[0], caller);
  EXPECT_NE(long_text[1], caller);
}

// Once Stop returns, the handler hears nothing more (it may go: a thread still reading would use it
// after its end, which the address sanitizer reports), and the reading fails from then on.
TEST(ReaderThreadTest, StopEndsTheReadingAtOnce) {
  const std::string text = LongText(20000);
  for (const std::size_t before_stop : {std::size_t{1000}, text.size() / 2}) {
    SCOPED_TRACE(before_stop);
    auto notes = std::make_unique<Probe>();
    ReaderThread reader(PushReader(*notes, Mode::kWhole));
    for (std::size_t at = 0; at < before_stop; at += 16 * 1024)
      ASSERT_TRUE(reader.Feed(text.substr(at, std::min<std::size_t>(16 * 1024, before_stop - at))));
    reader.Stop();
    notes.reset();
    EXPECT_FALSE(reader.Feed(text.substr(before_stop, 16 * 1024)));
    EXPECT_FALSE(reader.Finish());
  }
  // Dropped unfinished: the destructor does not wait for a text that never ends.
  Probe more;
  ReaderThread reader(PushReader(more, Mode::kWhole));
  for (std::size_t at = 0; at < 3 * ReaderThread::kOnCallersThread; at += 16 * 1024)
    ASSERT_TRUE(reader.Feed(text.substr(at, 16 * 1024)));
}

// A piece larger than both buffers, to a thread that has caught up and waits: each full buffer
// wakes it, or both would wait for the other.
TEST(ReaderThreadTest, APieceLargerThanBothBuffersReachesAThreadThatWaits) {
  const std::string text = LongText(20000);
  EventRecorder recorder;
  ReaderThread reader(PushReader(recorder, Mode::kWhole));
  std::size_t at = 0;
  for (; at < ReaderThread::kOnCallersThread + 50 * 1024; at += 16 * 1024)
    ASSERT_TRUE(reader.Feed(text.substr(at, 16 * 1024)));
  ASSERT_TRUE(reader.Drain());  // the thread has read it all and waits
  const std::size_t piece = 2 * ReaderThread::kPartSize + ReaderThread::kPartSize / 2;
  ASSERT_GT(text.size(), at + piece);
  ASSERT_TRUE(reader.Feed(text.substr(at, piece)));
  at += piece;
  ASSERT_TRUE(reader.Feed(text.substr(at)));
  EXPECT_TRUE(reader.Finish());
}

// Drain waits until what was fed is read, whoever reads it: the reader's error on it, or none.
TEST(ReaderThreadTest, DrainTellsWhatTheReadingOfEverythingFedCameTo) {
  const std::string whole = LongText(20000);
  std::string broken = whole;
  broken.replace(whole.size() - 1000, 2, "}}");
  for (const bool is_broken : {false, true}) {
    SCOPED_TRACE(is_broken);
    const std::string& text = is_broken ? broken : whole;
    EventRecorder recorder;
    ReaderThread reader(PushReader(recorder, Mode::kWhole));
    // Fed all but the end, whatever Feed says, as a transport does until it looks.
    for (std::size_t at = 0; at + 10 < text.size(); at += 16 * 1024)
      static_cast<void>(
          reader.Feed(text.substr(at, std::min<std::size_t>(16 * 1024, text.size() - 10 - at))));
    const auto drained = reader.Drain();
    EXPECT_EQ(drained.has_value(), !is_broken);
    EXPECT_EQ(reader.Failed(), is_broken);
    if (is_broken) {
      EXPECT_TRUE(drained.error().Message().starts_with("parse error at line 1, column "))
          << drained.error().Message();
    }
  }
}

TEST(ReaderThreadTest, WhatTheHandlerThrowsOnTheThreadReachesTheCaller) {
  const std::string text = LongText(30000);
  Probe thrower(300000);
  ReaderThread reader(PushReader(thrower, Mode::kWhole));
  const auto read_all = [&] {
    for (std::size_t at = 0; at < text.size(); at += 16 * 1024) {
      if (!reader.Feed(text.substr(at, 16 * 1024))) return;
    }
    static_cast<void>(reader.Finish());
  };
  EXPECT_THROW(read_all(), int);
}

}  // namespace
}  // namespace offerdesk::common::json
