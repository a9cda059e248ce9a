#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "common/orrivan/trace/printer.h"
#include "common/orrivan/trace/record_writer.h"

namespace offerdesk::common::trace {

// The environment variable whose non-empty value wins over the configured trace setting.
inline constexpr std::string_view kTraceEnvironmentVariable = "ORRIVAN_TRACE";

// The trace logger that writes: every record goes to its writer in one write, with no prefix or
// time stamp, and records from different threads never interleave. It owns its writer: a trace
// file is closed when the logger goes.
//
// A logger that writes behind (a trace file's) writes a record of kWriteBehindFrom bytes or more
// that is handed over to it on a thread of its own, while the caller goes on: the tens of
// megabytes of a large answer's record reach the file while the command prints its table. The
// next record, and the logger's end, wait for it. A terminal's logger writes every record in
// turn, in its place among the rest of the output.
class LoggerImpl : public Printer {
 public:
  explicit LoggerImpl(std::unique_ptr<RecordWriter> c, bool writes_behind = false)
      : c_(std::move(c)), writes_behind_(writes_behind) {}
  ~LoggerImpl() override;
  LoggerImpl(const LoggerImpl&) = delete;
  LoggerImpl& operator=(const LoggerImpl&) = delete;

  bool Enabled() const override { return true; }
  void Output(std::string_view record) override;
  void HandOver(std::string record, std::size_t from) override;

 private:
  // Waits for the record being written behind, if any; mu_ is held.
  void WaitBehind();

  std::mutex mu_;
  std::unique_ptr<RecordWriter> c_;
  const bool writes_behind_;
  std::thread behind_;
};

// The size from which a logger that writes behind does so: below it a thread costs more than
// the write.
inline constexpr std::size_t kWriteBehindFrom = std::size_t{1} << 20;

// The logger for a trace setting: "" and "false" (any case) switch tracing off, "true" (any
// case) traces to standard error, and any other value is the path of a file to append to,
// used with its case intact.
std::unique_ptr<Printer> NewLogger(std::string_view value);

// A logger appending to the file at `path`. When the file cannot be opened or created the
// reason is printed on standard error and the returned logger traces there instead.
std::unique_ptr<Printer> NewFileLogger(const std::string& path);

// A logger over a borrowed stream.
std::unique_ptr<Printer> NewStreamLogger(std::ostream& out);

// The process-wide trace logger: a NullLogger until the run's set-up installs the configured one.
// The slot owns it; callers borrow it for one use and do not keep it past a SetLogger.
Printer& Logger();
// Installs `logger` (a NullLogger when null) and hands back the one it replaces, so that a
// caller can put that one back later.
std::unique_ptr<Printer> SetLogger(std::unique_ptr<Printer> logger);

}  // namespace offerdesk::common::trace
