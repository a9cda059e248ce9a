#include "common/orrivan/trace/logger.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace offerdesk::common::trace {
namespace {

// A writer that notes each record and the thread that wrote it. A large record's write waits
// (up to a bound, 100 ms) for another write to start, so that one that did not wait for it is
// caught whenever it starts within that time, and not only when the threads happen to race.
class NotingWriter : public RecordWriter {
 public:
  struct Written {
    std::string text;
    std::thread::id thread;
  };

  explicit NotingWriter(bool may_write_behind) : may_write_behind_(may_write_behind) {}

  bool MayWriteBehind() const noexcept override { return may_write_behind_; }

  void Write(std::string_view record) noexcept override {
    std::unique_lock lock(mu_);
    ++started_;
    changed_.notify_all();
    if (record.size() >= kWriteBehindFrom) {
      const int seen = started_;
      changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return started_ != seen; });
    }
    written_.push_back({std::string(record), std::this_thread::get_id()});
  }

  std::vector<Written> written() {
    std::lock_guard lock(mu_);
    return written_;
  }

 private:
  const bool may_write_behind_;
  std::mutex mu_;
  std::condition_variable changed_;
  int started_ = 0;
  std::vector<Written> written_;
};

// A record handed over is written from where it is told, with a line feed after it, in its place
// among the records before and after it: a large one on a thread of the logger's own when the
// writer may write behind, every other on the caller's thread.
TEST(LoggerTest, HandedOverRecordsKeepTheirPlace) {
  const std::string heading(40, ' ');
  const std::string large = std::string(kWriteBehindFrom, 'L') + "end";
  const std::vector<std::string> want = {"first\n", large + "\n", large + "\n",
                                         "short\n", large + "\n", "last\n"};

  for (const bool behind : {true, false}) {
    SCOPED_TRACE(behind ? "a writer that may write behind" : "one that may not");
    auto owned = std::make_unique<NotingWriter>(behind);
    NotingWriter& writer = *owned;
    {
      LoggerImpl logger(std::move(owned));
      logger.Print("first");
      logger.HandOver(heading + large, heading.size());
      logger.HandOver(large, 0);
      logger.HandOver(heading + "short\n", heading.size());
      logger.HandOver(large + "\n", 0);
      logger.Print("last");
      // "last" waited for the large record before it, so every record is written now.
      const auto written = writer.written();
      ASSERT_EQ(written.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(written[i].text, want[i]) << i;
        const bool large_record = want[i].size() > kWriteBehindFrom;
        EXPECT_EQ(written[i].thread != std::this_thread::get_id(), behind && large_record) << i;
      }
    }
  }
}

// Only the thread that made the logger has its records written behind: another thread's large
// record is written on that thread, in turn.
TEST(LoggerTest, AnotherThreadsRecordIsWrittenInTurn) {
  auto owned = std::make_unique<NotingWriter>(true);
  NotingWriter& writer = *owned;
  LoggerImpl logger(std::move(owned));
  std::thread::id other;
  std::thread([&] {
    other = std::this_thread::get_id();
    logger.HandOver(std::string(kWriteBehindFrom, 'L'), 0);
  }).join();
  const auto written = writer.written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].thread, other);
}

}  // namespace
}  // namespace offerdesk::common::trace
