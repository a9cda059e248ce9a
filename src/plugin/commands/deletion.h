#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/cli/app.h"
#include "common/orrivan/errors/error.h"
#include "common/orrivan/terminal/ui.h"

namespace offerdesk::plugin::commands {

// What a destructive command says; finished texts (translated, names coloured).
struct DeletionTexts {
  std::string question;             // asked, with " (yes/no) " after it, unless forced
  std::string progress;             // said once the command goes on, before the request
  std::optional<std::string> done;  // said after "OK"; none when "OK" says it all
};

// The shape every destructive command shares, after its argument check and guards: unless the
// option "f" is given, ask `texts.question` + " (yes/no) ", and end quietly (status 0, nothing
// sent) on any answer but y or yes (any case, blanks around ignored; end of input is a no).
// Then say the progress line and call `remove`, which sends the one request; its error fails
// the command with the error's message, otherwise "OK" and the done line follow.
void ConfirmAndDelete(const common::cli::Context& cliContext, common::terminal::UI& ui,
                      const DeletionTexts& texts,
                      const std::function<common::errors::Expected<void>()>& remove);

}  // namespace offerdesk::plugin::commands
