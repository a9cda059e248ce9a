/*
 * Fills the service-offerings table with one row per Take, in the column order OfferingHeadings
 * sets: eight columns, plus the two descriptions when asked for. Restart drops the rows taken so
 * far and sets the count back to zero, so a list that is read again is not doubled.
 */
#include "plugin/commands/offering_rows.h"

#include <array>
#include <span>
#include <string_view>

#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using i18n::T;

std::vector<std::string> OfferingHeadings(bool showDescription) {
  std::vector<std::string> headings = {T("Label"),    T("Provider"),        T("Version"), T("Active"),
                                       T("Bindable"), T("Plan Updateable"), T("Created"), T("Updated")};
  if (showDescription) {
    headings.push_back(T("Description"));
    headings.push_back(T("Long Description"));
  }
  return headings;
}

OfferingRows::OfferingRows(common::terminal::Table& table, bool showDescription)
    : table_(table), show_description_(showDescription), yes_(T("Yes")), no_(T("No")) {}

void OfferingRows::Take(models::ServiceOfferingSummary& offering) {
  const auto& entity = offering.Entity;
  const auto& metadata = offering.Metadata;
  // All ten cells are built every time. first(8) drops the two descriptions when they are not
  // shown, which keeps each row as wide as the headings.
  const std::array<std::string_view, 10> row = {
      entity.Label,
      entity.Provider,
      entity.Version,
      entity.IsActive ? yes_ : no_,
      entity.IsBindable ? yes_ : no_,
      entity.IsPlanUpdateable ? yes_ : no_,
      metadata.Created,
      metadata.Updated,
      entity.Description,
      entity.LongDescription,
  };
  // The table makes the server's texts visible as it copies them in; the translated yes and no
  // come through that unchanged.
  table_.AddVisibleCells(std::span(row).first(show_description_ ? 10 : 8));
  // count() reads this. ServiceOfferings prints only an empty notice when it stays zero.
  ++count_;
}

void OfferingRows::Restart() {
  table_.DropRows();
  count_ = 0;
}

}  // namespace offerdesk::plugin::commands
