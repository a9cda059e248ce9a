#include "plugin/commands/service_offerings.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/table.h"
#include "plugin/api/catalog.h"
#include "plugin/commands/util.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {
namespace {

using common::helpers::AppendVisibleText;
using i18n::T;

// Puts each offering's row into the table as the list is read: its texts made visible, its
// flags as the translated yes and no.
class OfferingRows final : public api::OfferingSink<models::ServiceOfferingSummary> {
 public:
  OfferingRows(common::terminal::Table& table, bool showDescription)
      : table_(table), show_description_(showDescription), yes_(T("Yes")), no_(T("No")) {}

  void Take(models::ServiceOfferingSummary& offering) override {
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

  void Restart() override {
    table_.DropRows();
    count_ = 0;
  }

  std::size_t count() const { return count_; }

 private:
  common::terminal::Table& table_;
  const bool show_description_;
  // Translated once, not once per row.
  const std::string yes_;
  const std::string no_;
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace

void ServiceOfferings::Run(const common::cli::Context& cliContext) {
  // Positional arguments are ignored.
  RequireEndpointAndLogin(context_, ui_);
  ui_.Say(T("Listing Orrivan public service offerings..."));

  const bool showDescription = cliContext.Bool("d");
  std::vector<std::string> headings = {T("Label"),    T("Provider"),        T("Version"), T("Active"),
                                       T("Bindable"), T("Plan Updateable"), T("Created"), T("Updated")};
  if (showDescription) {
    headings.push_back(T("Description"));
    headings.push_back(T("Long Description"));
  }
  // Nothing is printed until the whole list has been read.
  auto table = ui_.Table(std::move(headings));
  OfferingRows rows(*table, showDescription);
  auto repository = api::NewCatalogRepository(core_config_, context_);
  if (auto read = repository->ReadServiceOfferings(rows); !read) ui_.Failed(read.error().Message());

  if (rows.count() == 0) {
    ui_.Say(T("No public service offerings were found.") + "\n");
    return;
  }
  ui_.Say("");
  table->Print();
  ui_.Say("");
}

}  // namespace offerdesk::plugin::commands
