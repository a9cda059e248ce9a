/*
 * Deletes a service offering, named by its label, through ConfirmAndDelete. The callback it
 * receives creates the catalog repository and sends the deletion when called. It returns the
 * repository's result for ConfirmAndDelete to handle.
 */
#include "plugin/commands/service_offering_delete.h"

#include "common/orrivan/terminal/color.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/deletion.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::terminal::EntityNameColor;
using i18n::T;

void ServiceOfferingDelete::Run(const common::cli::Context& cliContext) {
  RequireArgumentCount(cliContext, 1, ui_);
  RequireEndpointAndLogin(context_, ui_);

  const std::string& offeringLabel = cliContext.Args()[0];
  // The key must match the {{.OfferingLabel}} placeholder used in all three texts below.
  const i18n::TemplateValues values = {{"OfferingLabel", EntityNameColor(offeringLabel)}};
  ConfirmAndDelete(cliContext, ui_,
                   {T("Are you sure you want to delete the service offering '{{.OfferingLabel}}'?", values),
                    T("Deleting service offering '{{.OfferingLabel}}'...", values),
                    T("Service offering '{{.OfferingLabel}}' was deleted.", values)},
                   [&] {
                     auto repository = api::NewCatalogRepository(core_config_, context_);
                     return repository->DeleteServiceOffering(offeringLabel);
                   });
}

}  // namespace offerdesk::plugin::commands
