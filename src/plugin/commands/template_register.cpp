/*
 * Registers a template. The first argument is its id and the second is the URL of its metadata;
 * both go to the catalog repository unchanged.
 */
#include "plugin/commands/template_register.h"

#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::terminal::EntityNameColor;
using i18n::T;

void TemplateRegister::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 2, ui_);
  RequireEndpointAndLogin(context_, ui_);

  // Both go to the service as typed; it judges the URL.
  const std::string& templateId = cliContext.Args()[0];
  const std::string& templateUrl = cliContext.Args()[1];
  // Only the id is coloured and shown in messages; the URL is never echoed.
  const i18n::TemplateValues values = {{"TemplateID", EntityNameColor(templateId)}};
  ui_.Say(T("Registering template '{{.TemplateID}}'...", values));

  auto repository = api::NewCatalogRepository(core_config_, context_);
  // A failed registration shows the repository's error message. Success prints OK and then the
  // done line with the coloured id.
  if (const auto registered = repository->RegisterTemplate(templateId, templateUrl); !registered) {
    ui_.Failed(registered.error().Message());
  }
  ui_.Ok();
  ui_.Say(T("Template '{{.TemplateID}}' was registered.", values));
}

}  // namespace offerdesk::plugin::commands
