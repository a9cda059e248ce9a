#include "common/json/reader_thread.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace offerdesk::common::json {

namespace {

errors::Expected<void> StoppedReading() { return errors::Fail("the reading was stopped"); }

}  // namespace

ReaderThread::ReaderThread(PushReader reader) : reader_(std::move(reader)) {}

ReaderThread::~ReaderThread() { Stop(); }

void ReaderThread::Stop() {
  stopped_here_ = true;
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

errors::Expected<void> ReaderThread::Feed(std::string_view piece) {
  if (stopped_here_) return StoppedReading();
  if (!started_ && (fed_ + piece.size() <= kOnCallersThread || !Start())) return FeedHere(piece);
  if (Failed()) return Failure();
  {
    std::unique_lock lock(mutex_);
    while (!piece.empty()) {
      if (filling_ == nullptr) {
        changed_.wait(lock, [&] { return waiting_ < 2 || over_; });
        if (over_) {
          lock.unlock();
          return Failure();
        }
        // The buffer after those waiting: the thread reads only those.
        filling_ = &parts_[(next_read_ + waiting_) % 2];
        filling_->clear();
        filling_->reserve(kPartSize);  // no more: grown by doubling it would take a third more
      }
      // Gathered with the lock held: the thread takes a buffer part-filled when it has nothing
      // else to read.
      const std::string_view part = piece.substr(0, kPartSize - std::min(kPartSize, filling_->size()));
      filling_->append(part);
      piece.remove_prefix(part.size());
      if (filling_->size() >= kPartSize) {
        filling_ = nullptr;
        ++waiting_;
        // At once: the thread may be waiting for it, and this may wait next for a free buffer.
        changed_.notify_all();
      }
    }
  }
  changed_.notify_all();
  return {};
}

errors::Expected<void> ReaderThread::FeedHere(std::string_view piece) {
  if (stopped_here_) return StoppedReading();
  if (started_) return Feed(piece);
  fed_ += piece.size();
  auto read = reader_.Feed(piece);
  if (!read) failed_ = true;
  return read;
}

errors::Expected<void> ReaderThread::Drain() {
  if (stopped_here_) return StoppedReading();
  if (!started_) return failed_ ? Failure() : errors::Expected<void>();
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (waiting_ == 0 && filling_ == nullptr) || over_; });
  }
  return Failure();
}

errors::Expected<void> ReaderThread::Finish() {
  if (stopped_here_) return StoppedReading();
  if (started_) {
    {
      const std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (exception_) std::rethrow_exception(exception_);
  }
  return reader_.Finish();
}

bool ReaderThread::Start() {
  if (on_callers_thread_) return false;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the reading stays here.
    on_callers_thread_ = true;
    return false;
  }
  started_ = true;
  return true;
}

void ReaderThread::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return waiting_ > 0 || filling_ != nullptr || ended_ || stopped_; });
    if (stopped_) break;
    if (waiting_ == 0) {
      if (filling_ == nullptr) break;  // the end, and all is read
      // Nothing else to read: the buffer being filled is taken as it stands. It is the one at
      // next_read_: Feed picked the buffer after those waiting, and each read since moved both on.
      assert(filling_ == &parts_[next_read_]);
      filling_ = nullptr;
      waiting_ = 1;
    }
    const std::string& part = parts_[next_read_];
    lock.unlock();
    errors::Expected<void> read;
    std::exception_ptr exception;
    try {
      read = reader_.Feed(part);
    } catch (...) {
      exception = std::current_exception();
    }
    lock.lock();
    next_read_ = (next_read_ + 1) % 2;
    --waiting_;
    if (exception || !read) {
      if (exception) {
        exception_ = exception;
      } else {
        error_ = std::move(read.error());
      }
      failed_ = true;
      break;
    }
    changed_.notify_all();
  }
  over_ = true;
  lock.unlock();
  changed_.notify_all();
}

errors::Expected<void> ReaderThread::Failure() {
  if (!started_) return reader_.Feed({});  // the reader's own error, kept
  const std::lock_guard lock(mutex_);
  if (exception_) std::rethrow_exception(exception_);
  if (error_) return errors::Fail(*error_);
  if (over_) return StoppedReading();
  return {};
}

}  // namespace offerdesk::common::json
