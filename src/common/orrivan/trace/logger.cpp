#include "common/orrivan/trace/logger.h"

#include <utility>

#include "common/helpers/ascii.h"

namespace offerdesk::common::trace {

void LoggerImpl::Output(std::string_view record) {
  if (!record.empty() && record.back() == '\n') {
    // Written as it is: a record of a large body is not copied again.
    std::lock_guard lock(mu_);
    c_->Write(record);
    return;
  }
  std::string line;
  line.reserve(record.size() + 1);
  line.append(record);
  line.push_back('\n');
  std::lock_guard lock(mu_);
  c_->Write(line);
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
