/*
 * Lists the template registry as an ID/URL table, fetched in one call from the catalog repository.
 * If the registry is empty, it says so instead.
 */
#include "plugin/commands/template_registry.h"

#include <array>
#include <string_view>

#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using i18n::T;

void TemplateRegistry::Run(const common::cli::Context& cliContext) {
  // Positional arguments are ignored.
  (void)cliContext;
  RequireEndpointAndLogin(context_, ui_);
  ui_.Say(T("Listing Orrivan template registry..."));

  auto repository = api::NewCatalogRepository(core_config_, context_);
  const auto registries = repository->GetTemplateRegistries();
  if (!registries) ui_.Failed(registries.error().Message());

  if (registries->empty()) {
    ui_.Say(T("Template registry was empty."));
    return;
  }
  ui_.Say("");
  auto table = ui_.Table({T("ID"), T("URL")});
  // Each entry is split into id and url. AddVisibleCells copies them into the table, so the string
  // views only need to live for one iteration.
  for (const auto& [id, url] : *registries) {
    const std::array<std::string_view, 2> row{id, url};
    table->AddVisibleCells(row);
  }
  table->Print();
  ui_.Say("");
}

}  // namespace offerdesk::plugin::commands
