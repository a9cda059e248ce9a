#pragma once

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
// thread, as by the reader itself: a short answer costs no thread. After them, Feed copies the
// piece (in parts of at most kPartSize) into one of two buffers and returns; it waits only while
// both wait to be read. What the reader finds is known a piece or two late: Feed fails once the
// reader has failed on an earlier piece, and Finish waits for the last piece and returns what the
// reader's Finish returns. The handler's events run on the reader's thread until Finish (or the
// destructor) returns: until then the caller must not touch what they fill. A thread that cannot
// be started leaves the reading on the caller's thread.
class ReaderThread {
 public:
  static constexpr std::size_t kOnCallersThread = 1024 * 1024;
  static constexpr std::size_t kPartSize = 64 * 1024;

  explicit ReaderThread(PushReader reader);
  ~ReaderThread();
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;

  // The next piece of the text (PushReader::Feed).
  errors::Expected<void> Feed(std::string_view piece);
  // The text has ended (PushReader::Finish), once everything fed is read.
  errors::Expected<void> Finish();
  // Stops the thread, if one reads: what it had not read yet is dropped, and the handler hears of
  // nothing more. The destructor stops it too.
  void Stop();

 private:
  // Starts the thread; false when none could be had (the reading then stays on the caller's).
  bool Start();
  // The buffer to fill next, once the thread has read it; the reader's failure if it stopped.
  errors::Expected<std::size_t> Free();
  // Hands the buffer being filled to the thread.
  void Hand();
  // The thread's loop: reads the parts as they come, until the end, a failure or a stop.
  void Run();
  // The reader's failure as the caller sees it (an exception is thrown again on its thread).
  errors::Expected<void> Failure();
  // Waits for the thread to end.
  void Join();

  PushReader reader_;
  std::size_t fed_ = 0;  // bytes read on the caller's thread
  bool started_ = false;
  bool on_callers_thread_ = false;  // no thread could be started

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The two buffers: `waiting_` of them hold a part to read, the oldest at `next_read_`.
  std::string parts_[2];
  std::size_t next_read_ = 0;
  std::size_t waiting_ = 0;
  std::string* filling_ = nullptr;  // the buffer being filled, not yet handed over
  bool ended_ = false;              // no more parts come; the thread ends once it has read the last
  bool stopped_ = false;            // the thread ends at once
  bool over_ = false;               // the thread has ended (a failure, the end, or a stop)
  std::optional<errors::Error> error_;
  std::exception_ptr exception_;
};

}  // namespace offerdesk::common::json
