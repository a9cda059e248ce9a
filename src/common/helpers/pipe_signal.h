#pragma once

#include <thread>

namespace offerdesk::common::helpers {

// While one lives, a write on the thread that made it to a pipe nobody reads any more fails
// instead of ending the process; if such a write happened, its signal is delivered once the hold
// goes (with the default action, the process ends then). It lets another thread finish a file
// the process must not leave cut (a trace record written behind) while this one prints to a pipe
// that may close (`| head`). It must go on the thread that made it; gone on another, it leaves
// the signal held there. Does nothing where a broken pipe sends no signal (Windows).
class PipeSignalHold {
 public:
  PipeSignalHold();
  ~PipeSignalHold();
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;

 private:
  // Whether this hold blocked the signal (it was not held already) on the thread it was made on.
  bool held_ = false;
  std::thread::id thread_;
};

}  // namespace offerdesk::common::helpers
