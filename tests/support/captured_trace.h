#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "common/orrivan/trace/logger.h"

namespace offerdesk::testing {

// Routes the process-wide trace into a string for one test and puts the previous logger back.
class CapturedTrace {
 public:
  CapturedTrace() : previous_(common::trace::SetLogger(common::trace::NewStreamLogger(records_))) {}
  ~CapturedTrace() { common::trace::SetLogger(std::move(previous_)); }
  CapturedTrace(const CapturedTrace&) = delete;
  CapturedTrace& operator=(const CapturedTrace&) = delete;

  std::string Records() const { return records_.str(); }

 private:
  std::ostringstream records_;  // before previous_: the installed logger writes to it
  std::unique_ptr<common::trace::Printer> previous_;
};

}  // namespace offerdesk::testing
