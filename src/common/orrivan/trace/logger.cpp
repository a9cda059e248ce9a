#include "common/orrivan/trace/logger.h"

#include <algorithm>
#include <utility>

#include "common/helpers/ascii.h"

namespace offerdesk::common::trace {

LoggerImpl::~LoggerImpl() {
  std::lock_guard lock(mu_);
  WaitBehind();
}

void LoggerImpl::WaitBehind() {
  if (behind_.joinable()) behind_.join();
  // The hold is the owner's: a broken pipe it held back is delivered now, with the record whole in
  // the file. Another thread leaves it for the owner's next record or the logger's end.
  if (std::this_thread::get_id() == owner_) pipe_held_.reset();
}

void LoggerImpl::Output(std::string_view record) {
  if (!record.empty() && record.back() == '\n') {
    // Written as it is: a record of a large body is not copied again.
    std::lock_guard lock(mu_);
    WaitBehind();
    c_->Write(record);
    return;
  }
  std::string line;
  line.reserve(record.size() + 1);
  line.append(record);
  line.push_back('\n');
  std::lock_guard lock(mu_);
  WaitBehind();
  c_->Write(line);
}

void LoggerImpl::HandOver(std::string record, std::size_t from) {
  from = std::min(from, record.size());
  if (!c_->MayWriteBehind() || record.size() - from < kWriteBehindFrom ||
      std::this_thread::get_id() != owner_) {
    Output(std::string_view(record).substr(from));
    return;
  }
  if (record.back() != '\n') record.push_back('\n');
  std::lock_guard lock(mu_);
  WaitBehind();
  behind_record_ = std::move(record);
  behind_from_ = from;
  pipe_held_.emplace();
  // While the thread runs it is the only writer: every other write waits for it under mu_. It
  // lets the record go once written, on its own time.
  try {
    behind_ = std::thread([this]() noexcept {
      c_->Write(std::string_view(behind_record_).substr(behind_from_));
      behind_record_ = std::string();
    });
  } catch (...) {
    c_->Write(std::string_view(behind_record_).substr(behind_from_));
    behind_record_ = std::string();
    pipe_held_.reset();
  }
}

std::unique_ptr<Printer> NewLogger(std::string_view value) {
  if (value.empty() || helpers::EqualFold(value, "false")) return std::make_unique<NullLogger>();
  if (helpers::EqualFold(value, "true")) return std::make_unique<LoggerImpl>(NewStandardErrorWriter());
  return NewFileLogger(std::string(value));
}

std::unique_ptr<Printer> NewFileLogger(const std::string& path) {
  auto file = OpenAppendWriter(path);
  if (file) return std::make_unique<LoggerImpl>(std::move(*file));
  auto logger = std::make_unique<LoggerImpl>(NewStandardErrorWriter());
  logger->Printf("An error occurred when creating log file '{}':\n{}\n\n", path, file.error());
  return logger;
}

std::unique_ptr<Printer> NewStreamLogger(std::ostream& out) {
  return std::make_unique<LoggerImpl>(NewStreamWriter(out));
}

namespace {

// Set by the run's set-up and read afterwards on the main thread (a reader thread never uses it).
std::unique_ptr<Printer>& slot() {
  static std::unique_ptr<Printer> logger = std::make_unique<NullLogger>();
  return logger;
}

}  // namespace

Printer& Logger() { return *slot(); }

std::unique_ptr<Printer> SetLogger(std::unique_ptr<Printer> logger) {
  if (!logger) logger = std::make_unique<NullLogger>();
  return std::exchange(slot(), std::move(logger));
}

}  // namespace offerdesk::common::trace
