/*
 * Implements the run's service container. DependencyImpl builds the UI and the core configuration
 * on first use and keeps the trace logger it displaced. NewDependency reads the core configuration
 * first because it supplies both the colour choice and the fallback trace setting. It installs the
 * logger last, and the destructor puts back the logger that was displaced.
 */
#include "common/orrivan/dependency/dependency.h"

#include <iostream>

#include "common/helpers/environment.h"
#include "common/orrivan/errors/failure.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/logger.h"

namespace offerdesk::common::dependency {
namespace {

class DependencyImpl : public Dependency {
 public:
  // The trace logger installed by NewDependency belongs to the run: letting it go closes a
  // trace file, and the logger in place before the run comes back.
  ~DependencyImpl() override { trace::SetLogger(std::move(previous_logger_)); }

  void InstallLogger(std::unique_ptr<trace::Printer> logger) {
    // SetLogger returns the logger it replaced. Keeping it here is what lets the destructor
    // restore it.
    previous_logger_ = trace::SetLogger(std::move(logger));
  }

  terminal::UI& UI() override {
    if (!ui_) ui_ = terminal::NewUI(std::cin, std::cout);
    return *ui_;
  }

  configuration::ReadWriter& CoreConfig() override {
    if (!core_config_) {
      // The handler throws instead of returning. A configuration failure met inside NewDependency
      // therefore leaves that function before the logger is installed.
      core_config_ = configuration::NewCoreConfig(
          [](const errors::Error& error) { throw errors::Failure("Config error: " + error.Message()); });
    }
    return *core_config_;
  }

 private:
  std::unique_ptr<terminal::UI> ui_;
  std::unique_ptr<configuration::ReadWriter> core_config_;
  std::unique_ptr<trace::Printer> previous_logger_;
};

}  // namespace

std::unique_ptr<Dependency> NewDependency() {
  auto dependency = std::make_unique<DependencyImpl>();

  // The stored preference is handed over before colours are decided. Swapping the two calls would
  // decide colours without it.
  terminal::SetUserAskedForColors(dependency->CoreConfig().ColorEnabled());
  terminal::InitColorSupport();

  std::string trace = helpers::Getenv(trace::kTraceEnvironmentVariable);
  if (trace.empty()) trace = dependency->CoreConfig().Trace();
  dependency->InstallLogger(trace::NewLogger(trace));
  return dependency;
}

}  // namespace offerdesk::common::dependency
