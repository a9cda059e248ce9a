#include "common/json/reader_thread.h"

#include <system_error>
#include <utility>

namespace offerdesk::common::json {

ReaderThread::ReaderThread(PushReader reader) : reader_(std::move(reader)) {}

ReaderThread::~ReaderThread() { Stop(); }

void ReaderThread::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  Join();
}

errors::Expected<void> ReaderThread::Feed(std::string_view piece) {
  if (!started_ && (fed_ + piece.size() <= kOnCallersThread || !Start())) {
    fed_ += piece.size();
    return reader_.Feed(piece);
  }
  // Pieces are gathered into parts of about kPartSize: a transport may hand on a few kilobytes at
  // a time, and each hand-over may wake the other thread.
  while (!piece.empty()) {
    if (filling_ == nullptr) {
      auto slot = Free();
      if (!slot) return errors::Fail(slot.error());
      filling_ = &parts_[*slot];
      filling_->clear();
    }
    const std::size_t room = kPartSize > filling_->size() ? kPartSize - filling_->size() : 0;
    const std::string_view part = piece.substr(0, room);
    filling_->append(part);
    piece.remove_prefix(part.size());
    if (filling_->size() >= kPartSize) Hand();
  }
  return {};
}

errors::Expected<void> ReaderThread::Finish() {
  if (!thread_.joinable()) {
    if (exception_) std::rethrow_exception(std::exchange(exception_, nullptr));
    return reader_.Finish();
  }
  if (filling_ != nullptr) Hand();
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  Join();
  if (exception_) std::rethrow_exception(std::exchange(exception_, nullptr));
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

errors::Expected<std::size_t> ReaderThread::Free() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_ < 2 || over_; });
  if (over_) {
    lock.unlock();
    if (auto failure = Failure(); !failure) return errors::Fail(failure.error());
    return errors::Fail("the reader stopped");
  }
  // The buffer after those waiting: the thread reads only those.
  return (next_read_ + waiting_) % 2;
}

void ReaderThread::Hand() {
  filling_ = nullptr;
  {
    const std::lock_guard lock(mutex_);
    ++waiting_;
  }
  changed_.notify_all();
}

void ReaderThread::Run() {
  while (true) {
    std::size_t slot = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return waiting_ > 0 || ended_ || stopped_; });
      if (stopped_ || waiting_ == 0) break;
      slot = next_read_;
    }
    errors::Expected<void> read;
    std::exception_ptr exception;
    try {
      read = reader_.Feed(parts_[slot]);
    } catch (...) {
      exception = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      next_read_ = (next_read_ + 1) % 2;
      --waiting_;
      if (exception) {
        exception_ = exception;
        break;
      }
      if (!read) {
        error_ = std::move(read.error());
        break;
      }
    }
    changed_.notify_all();
  }
  {
    const std::lock_guard lock(mutex_);
    over_ = true;
  }
  changed_.notify_all();
}

errors::Expected<void> ReaderThread::Failure() {
  const std::lock_guard lock(mutex_);
  if (exception_) std::rethrow_exception(exception_);
  if (error_) return errors::Fail(*error_);
  return {};
}

void ReaderThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace offerdesk::common::json
