#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "common/helpers/pipe_signal.h"
#include "common/orrivan/trace/printer.h"
#include "common/orrivan/trace/record_writer.h"

namespace offerdesk::common::trace {

// The environment variable whose non-empty value wins over the configured trace setting.
inline constexpr std::string_view kTraceEnvironmentVariable = "ORRIVAN_TRACE";

// The trace logger that writes: every record goes to its writer in one write, with no prefix or
// time stamp, and records from different threads never interleave. It owns its writer: a trace
// file is closed when the logger goes.
//
// A record of kWriteBehindFrom bytes or more that is handed over (HandOver) to a writer that may
// write behind (a regular file) is written on a thread of the logger's own while the caller goes
// on: the tens of megabytes of a large answer's record reach the file while the command prints
// its table. The next record, and the logger's end, wait for it. Only records handed over on the
// thread that made the logger are written behind. Meanwhile a broken pipe does not end the
// process on that thread (helpers::PipeSignalHold): its signal is delivered when the next record
// or the logger's end has waited for the record, so that a trace file is never left with a
// record cut short.
class LoggerImpl : public Printer {
 public:
  explicit LoggerImpl(std::unique_ptr<RecordWriter> c) : c_(std::move(c)) {}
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
  // The thread that made the logger: the only one whose records are written behind, and the one
  // whose broken-pipe signal is held meanwhile.
  const std::thread::id owner_ = std::this_thread::get_id();
  // The record being written behind, and where its text starts; only the thread writing it
  // touches them until it is joined.
  std::thread behind_;
  std::string behind_record_;
  std::size_t behind_from_ = 0;
  std::optional<helpers::PipeSignalHold> pipe_held_;
};

// The size from which a record is written behind: below it a thread costs more than the write
// (the size from which a pass over a text is split in halves, helpers::kSideBySideFrom, too).
inline constexpr std::size_t kWriteBehindFrom = std::size_t{1} << 20;

// The logger for a trace setting: "" and "false" (any case) switch tracing off, "true" (any
// case) traces to standard error, and any other value is the path of a file to append to,
// used with its case intact.
std::unique_ptr<Printer> NewLogger(std::string_view value);

// A logger appending to the file at `path` (a large record written behind when it is a regular
// file). When the file cannot be opened or created the reason is printed on standard error and
// the returned logger traces there instead.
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
