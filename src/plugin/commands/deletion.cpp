/*
 * Holds the confirm-then-delete sequence that destructive commands share.
 */
#include "plugin/commands/deletion.h"

namespace offerdesk::plugin::commands {

void ConfirmAndDelete(const common::cli::Context& cliContext, common::terminal::UI& ui,
                      const DeletionTexts& texts,
                      const std::function<common::errors::Expected<void>()>& remove) {
  // A declined question ends the command without a word; the forced option skips the question.
  if (!cliContext.Bool("f") && !ui.Confirm(texts.question + " (yes/no) ")) return;
  ui.Say(texts.progress);
  // A failed removal ends the command before "OK" is said.
  if (const auto removed = remove(); !removed) ui.Failed(removed.error().Message());
  ui.Ok();
  if (texts.done) ui.Say(*texts.done);
}

}  // namespace offerdesk::plugin::commands
