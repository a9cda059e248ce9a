#include "common/json/reader_thread.h"

#include <atomic>
#include <cstdint>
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

// What a reading came to, fed as a transport feeds it: pieces of pseudo-random sizes until a piece
// fails, then the end.
struct Outcome {
  std::string events;
  std::string error;  // empty: none

  bool operator==(const Outcome&) const = default;
};

template <class Reader>
Outcome Fed(Reader& reader, const EventRecorder& recorder, std::string_view text, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> size(1, 48 * 1024);
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, size(random));
    text.remove_prefix(piece.size());
    if (!reader.Feed(piece)) break;
  }
  const auto finished = reader.Finish();
  return Outcome{recorder.log(), finished ? "" : finished.error().Message()};
}

Outcome ByReader(std::string_view text, std::uint32_t seed, std::size_t throw_at = 0) {
  EventRecorder recorder(0, throw_at);
  PushReader reader(recorder, Mode::kFirstValue);
  return Fed(reader, recorder, text, seed);
}

Outcome ByThread(std::string_view text, std::uint32_t seed, std::size_t throw_at = 0) {
  EventRecorder recorder(0, throw_at);
  ReaderThread reader(PushReader(recorder, Mode::kFirstValue));
  return Fed(reader, recorder, text, seed);
}

TEST(ReaderThreadTest, ReadsAsTheReaderReads) {
  const std::string whole = LongText(20000);
  ASSERT_GT(whole.size(), 2 * ReaderThread::kOnCallersThread - ReaderThread::kOnCallersThread / 4);
  const auto broken_at = [&](std::size_t at, std::string_view with) {
    std::string text = whole;
    text.replace(at, with.size(), with);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::size_t throw_at = 0;
  };
  const std::vector<Case> cases = {
      {"whole", whole},
      {"short", R"({"a":[1,2,{"b":"c"}]})"},
      {"cut short", whole.substr(0, whole.size() - 5)},
      {"syntax error before the thread", broken_at(1000, "}}")},
      {"syntax error on the thread", broken_at(whole.size() - 1000, "}}")},
      {"control character on the thread", broken_at(whole.size() / 2, "\"\x01\"")},
      {"what follows the first value is ignored", whole + "[garbage"},
      {"the handler gives up on the thread", whole, 250000},
  };
  std::uint32_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome expected = ByReader(c.text, ++seed, c.throw_at);
    const Outcome got = ByThread(c.text, seed, c.throw_at);
    EXPECT_EQ(got.error, expected.error);
    EXPECT_TRUE(got.events == expected.events) << "the events differ";
  }
}

// Notes the thread each event runs on.
class ThreadNotes final : public EventHandler {
 public:
  bool null() override { return Note(); }
  bool boolean(bool) override { return Note(); }
  bool number_integer(std::int64_t) override { return Note(); }
  bool number_unsigned(std::uint64_t) override { return Note(); }
  bool number_float(double, std::string_view) override { return Note(); }
  bool string(std::string_view) override { return Note(); }
  bool start_object() override { return Note(); }
  bool key(std::string_view) override { return Note(); }
  bool end_object() override { return Note(); }
  bool start_array() override { return Note(); }
  bool end_array() override { return Note(); }

  std::vector<std::thread::id> threads;
  std::atomic<std::size_t> events = 0;

 private:
  bool Note() {
    if (threads.empty() || threads.back() != std::this_thread::get_id())
      threads.push_back(std::this_thread::get_id());
    ++events;
    return true;
  }
};

TEST(ReaderThreadTest, AShortTextIsReadOnTheCallersThreadALongOneOnItsOwn) {
  const auto threads_of = [](std::string_view text) {
    ThreadNotes notes;
    ReaderThread reader(PushReader(notes, Mode::kWhole));
    for (std::size_t at = 0; at < text.size(); at += 16 * 1024)
      EXPECT_TRUE(reader.Feed(text.substr(at, 16 * 1024)));
    EXPECT_TRUE(reader.Finish());
    return notes.threads;
  };
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(threads_of(LongText(100)), std::vector<std::thread::id>{caller});
  const auto long_text = threads_of(LongText(30000));
  ASSERT_EQ(long_text.size(), 2U);
  EXPECT_EQ(long_text[0], caller);
  EXPECT_NE(long_text[1], caller);
}

TEST(ReaderThreadTest, StopEndsTheReadingAtOnce) {
  ThreadNotes notes;
  const std::string text = LongText(60000);
  {
    ReaderThread reader(PushReader(notes, Mode::kWhole));
    for (std::size_t at = 0; at < text.size() / 2; at += 16 * 1024)
      ASSERT_TRUE(reader.Feed(text.substr(at, 16 * 1024)));
    reader.Stop();
    const std::size_t heard = notes.events;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(notes.events, heard);
  }
  // Dropped unfinished: the destructor does not wait for a text that never ends.
  ThreadNotes more;
  ReaderThread reader(PushReader(more, Mode::kWhole));
  ASSERT_TRUE(reader.Feed(text.substr(0, 3 * ReaderThread::kOnCallersThread)));
}

// A handler that throws what is not a standard exception, at its n-th event.
class Thrower final : public EventHandler {
 public:
  explicit Thrower(std::size_t at) : at_(at) {}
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

 private:
  bool Event() {
    if (++events_ == at_) throw 42;
    return true;
  }
  std::size_t at_;
  std::size_t events_ = 0;
};

TEST(ReaderThreadTest, WhatTheHandlerThrowsOnTheThreadReachesTheCaller) {
  const std::string text = LongText(30000);
  Thrower thrower(300000);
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
