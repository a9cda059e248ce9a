#include "plugin/commands/offering_rows.h"

#include <array>
#include <span>
#include <string_view>

#include "common/helpers/visible_text.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::AppendVisibleText;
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
  // The texts one after the other in one buffer, kept from row to row.
  text_.clear();
  std::array<std::size_t, 8> ends{};
  std::size_t n = 0;
  const auto visible = [&](std::string_view text) {
    AppendVisibleText(text_, text);
    ends[n++] = text_.size();
  };
  visible(entity.Label);
  visible(entity.Provider);
  visible(entity.Version);
  visible(metadata.Created);
  visible(metadata.Updated);
  if (show_description_) {
    visible(entity.Description);
    visible(entity.LongDescription);
  }
  const auto text = [&](std::size_t i) {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text_).substr(start, ends[i] - start);
  };
  const std::array<std::string_view, 10> row = {
      text(0),
      text(1),
      text(2),
      entity.IsActive ? yes_ : no_,
      entity.IsBindable ? yes_ : no_,
      entity.IsPlanUpdateable ? yes_ : no_,
      text(3),
      text(4),
      show_description_ ? text(5) : std::string_view(),
      show_description_ ? text(6) : std::string_view(),
  };
  table_.AddCells(std::span(row).first(show_description_ ? 10 : 8));
  ++count_;
}

void OfferingRows::Restart() {
  table_.DropRows();
  count_ = 0;
}

}  // namespace offerdesk::plugin::commands
