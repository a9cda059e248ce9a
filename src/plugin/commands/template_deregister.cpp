/*
 * Deregisters a template by its id through ConfirmAndDelete. It passes the question and the
 * progress line, and std::nullopt in place of a done line.
 */
#include "plugin/commands/template_deregister.h"

#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/deletion.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::terminal::EntityNameColor;
using i18n::T;

void TemplateDeregister::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const std::string& templateId = cliContext.Args()[0];
  const i18n::TemplateValues values = {{"TemplateID", EntityNameColor(templateId)}};
  // No done line: "OK" says it all for a deregistration.
  ConfirmAndDelete(cliContext, ui_,
                   {T("Are you sure you want to deregister the template '{{.TemplateID}}'?", values),
                    T("Deregistering template '{{.TemplateID}}'...", values), std::nullopt},
                   [&] {
                     // The repository is created only when ConfirmAndDelete runs the callback.
                     // DeregisterTemplate's result goes back to ConfirmAndDelete to report.
                     auto repository = api::NewCatalogRepository(core_config_, context_);
                     return repository->DeregisterTemplate(templateId);
                   });
}

}  // namespace offerdesk::plugin::commands
