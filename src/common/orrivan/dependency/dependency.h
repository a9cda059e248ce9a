#pragma once

#include <memory>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/terminal/ui.h"

namespace offerdesk::common::dependency {

// The shared service objects of one command run, each built on first request and handed out
// the same afterwards. The container owns them and outlives every command of the run, which
// borrows them. Creating the container also does the run's process-wide set-up: the colour
// choice and the trace logger.
class Dependency {
 public:
  virtual ~Dependency() = default;
  // A terminal UI over standard input and standard output.
  virtual terminal::UI& UI() = 0;
  // The container's core configuration store. Its load and save failures end the run with
  // "Config error: <message>".
  virtual configuration::ReadWriter& CoreConfig() = 0;
};

// Makes the container and runs its set-up: loads the core configuration (creating it when
// missing), stores the configured colour preference and re-decides colours, and installs the
// trace logger for ORRIVAN_TRACE (when non-empty) or the configured trace setting. The logger
// lives as long as the container: destroying the container puts the previous logger back and
// closes a trace file.
std::unique_ptr<Dependency> NewDependency();

}  // namespace offerdesk::common::dependency
