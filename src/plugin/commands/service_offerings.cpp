/*
 * Lists the public service offerings. The -d flag picks the headings, and OfferingRows receives
 * each offering from ReadServiceOfferings into the table. The table is printed only after the
 * whole read.
 */
#include "plugin/commands/service_offerings.h"

#include <memory>

#include "common/orrivan/terminal/table.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/offering_rows.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using i18n::T;

void ServiceOfferings::Run(const common::cli::Context& cliContext) {
  // Positional arguments are ignored.
  RequireEndpointAndLogin(context_, ui_);
  ui_.Say(T("Listing Orrivan public service offerings..."));

  const bool showDescription = cliContext.Bool("d");
  // Nothing is printed until the whole list has been read.
  auto table = ui_.Table(OfferingHeadings(showDescription));
  // rows holds a reference to *table, so table must outlive the read.
  OfferingRows rows(*table, showDescription);
  auto repository = api::NewCatalogRepository(core_config_, context_);
  if (auto read = repository->ReadServiceOfferings(rows); !read) ui_.Failed(read.error().Message());

  // An empty answer prints only the notice, not a table with just its headings.
  if (rows.count() == 0) {
    ui_.Say(T("No public service offerings were found.") + "\n");
    return;
  }
  ui_.Say("");
  table->Print();
  ui_.Say("");
}

}  // namespace offerdesk::plugin::commands
