#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/json/push_reader.h"
#include "common/orrivan/errors/error.h"

namespace offerdesk::common::json {

// A PushReader that reads a long text on a thread of its own, so that reading one piece and
// receiving the next go on at once. The first kOnCallersThread bytes are read on the caller's
// thread, as by the reader itself: a short answer costs no thread. After them, Feed gathers the
// pieces into two buffers of kPartSize and hands each to the thread when it is full; a thread with
// nothing else to read takes the buffer being filled as it stands. Feed waits only while both
// buffers wait to be read.
//
// What the reader finds is known later than with the reader itself: Failed tells at any time,
// Feed fails with the reader's error from the next piece on, Drain waits until everything fed so
// far is read, and Finish waits for the last piece and returns what the reader's Finish returns.
// The handler's events run on the reader's thread until Drain, Finish, Stop or the destructor
// returns: until then the caller must not touch what they fill. A thread that cannot be started
// leaves the reading on the caller's thread.
class ReaderThread {
 public:
  static constexpr std::size_t kOnCallersThread = 256 * 1024;
  // Each part handed over wakes the other thread, most often the receiving one waiting for a free
  // buffer: parts of 64 KiB made over a thousand wakes of a 90 MB list, a tenth of its time. Two
  // of this size keep the list's peak memory well inside its bound.
  static constexpr std::size_t kPartSize = 192 * 1024;

  explicit ReaderThread(PushReader reader);
  ~ReaderThread();
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;

  // The next piece of the text (PushReader::Feed).
  errors::Expected<void> Feed(std::string_view piece);
  // A piece read here, on the caller's thread, as long as no thread has started: a text handed
  // over whole gains nothing from a thread. Once one has, as Feed.
  errors::Expected<void> FeedHere(std::string_view piece);
  // The text has ended (PushReader::Finish), once everything fed is read.
  errors::Expected<void> Finish();
  // Everything fed so far is read: the reader's error, if it failed on it. The text may go on.
  errors::Expected<void> Drain();
  // Whether the reader has failed on what it read so far; safe to ask while it reads.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  // Ends the reading: what was not read yet is dropped, and the handler hears of nothing more;
  // Feed and Finish fail from then on. The destructor stops it too.
  void Stop();

 private:
  // Starts the thread; false when none could be had (the reading then stays on the caller's).
  bool Start();
  // The thread's loop: reads the parts as they come, until the end, a failure or a stop.
  void Run();
  // The reader's failure as the caller sees it (an exception is thrown again on its thread).
  errors::Expected<void> Failure();

  PushReader reader_;
  std::size_t fed_ = 0;  // bytes read on the caller's thread
  bool started_ = false;
  bool on_callers_thread_ = false;  // no thread could be started
  bool stopped_here_ = false;       // Stop was called

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The two buffers: `waiting_` of them hold a part to read (the one being read included), the
  // oldest at `next_read_`.
  std::string parts_[2];
  std::size_t next_read_ = 0;
  std::size_t waiting_ = 0;
  std::string* filling_ = nullptr;  // the buffer being filled, not yet handed over
  bool ended_ = false;              // no more parts come; the thread ends once it has read the last
  bool stopped_ = false;            // the thread ends at once
  bool over_ = false;               // the thread has ended (a failure, the end, or a stop)
  std::atomic<bool> failed_ = false;
  std::optional<errors::Error> error_;
  std::exception_ptr exception_;
};

}  // namespace offerdesk::common::json
