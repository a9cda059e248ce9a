#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "common/orrivan/trace/logger.h"

namespace offerdesk::testing {

// Routes the process-wide trace into a string for one test and puts the previous logger back.
class CapturedTrace {
 public:
  CapturedTrace() : previous_(common::trace::Logger()) {
    common::trace::SetLogger(common::trace::NewStreamLogger(records_));
  }
  ~CapturedTrace() { common::trace::SetLogger(previous_); }
  CapturedTrace(const CapturedTrace&) = delete;
  CapturedTrace& operator=(const CapturedTrace&) = delete;

  std::string Records() const { return records_.str(); }

 private:
  std::shared_ptr<common::trace::Printer> previous_;
  std::ostringstream records_;
};

}  // namespace offerdesk::testing
