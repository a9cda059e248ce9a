#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::trace {

// Where a trace logger's records go. Each Write hands over one whole record; write errors are
// ignored because tracing never fails a command, and a writer never logs. A writer that owns its
// destination (a file) releases it when it is destroyed.
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  virtual void Write(std::string_view record) noexcept = 0;
  // True for a regular file that is not where standard output or error go: a record there shows
  // beside nothing else the command writes, so it may be written while the command goes on. A
  // terminal, a pipe, a device (standard error, /dev/tty, a FIFO, CON) or the file the output is
  // sent to gets each record in its place among the command's output.
  virtual bool MayWriteBehind() const noexcept { return false; }
};

// The process's standard error. The writer never closes it: the process may still need it (the
// runner and the sanitizers report there), and nothing is buffered.
std::unique_ptr<RecordWriter> NewStandardErrorWriter();

// A file opened for reading and writing, every write appended at its end, created with
// permission bits 0666 (before the creation mask) when missing, never truncated; written behind
// when it is a regular file. The error reads as the host reports it, for example
// "open /x/trace.log: no such file or directory".
errors::Expected<std::unique_ptr<RecordWriter>> OpenAppendWriter(const std::string& path);

// A borrowed stream (tests, in-process consumers), flushed after every record.
std::unique_ptr<RecordWriter> NewStreamWriter(std::ostream& out);

}  // namespace offerdesk::common::trace
