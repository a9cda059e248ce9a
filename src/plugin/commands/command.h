#pragma once

#include "common/cli/app.h"
#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/terminal/ui.h"
#include "common/plugin/plugin_context.h"

namespace offerdesk::plugin::commands {

// What every catalog command holds: the UI it talks through, the plug-in context and the core
// configuration store, all borrowed from what outlives the command. A command object lives for
// one run; Run either completes, or ends the command through the UI's failure operations or a
// guard.
class Command {
 public:
  Command(common::terminal::UI& ui, common::plugin::PluginContext& context,
          common::configuration::ReadWriter& coreConfig)
      : ui_(ui), context_(context), core_config_(coreConfig) {}
  virtual ~Command() = default;

  virtual void Run(const common::cli::Context& cliContext) = 0;

 protected:
  // The process-wide UI.
  common::terminal::UI& ui_;
  // Owned by the runner, which outlives every command.
  common::plugin::PluginContext& context_;
  // Owned by the run's dependency container, which outlives every command.
  common::configuration::ReadWriter& core_config_;
};

}  // namespace offerdesk::plugin::commands
