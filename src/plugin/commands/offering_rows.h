#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/orrivan/terminal/table.h"
#include "plugin/api/catalog.h"
#include "plugin/models/service.h"

namespace offerdesk::plugin::commands {

// The headings of the service-offerings table, translated: eight columns, ten with the
// descriptions.
std::vector<std::string> OfferingHeadings(bool showDescription);

// Puts each offering's row into the table as the list is read: its texts made visible, its
// flags as the translated yes and no, in the columns of OfferingHeadings.
class OfferingRows final : public api::OfferingSink<models::ServiceOfferingSummary> {
 public:
  OfferingRows(common::terminal::Table& table, bool showDescription);

  void Take(models::ServiceOfferingSummary& offering) override;
  void Restart() override;

  // The rows taken since the last Restart.
  std::size_t count() const { return count_; }

 private:
  common::terminal::Table& table_;
  const bool show_description_;
  // Translated once, not once per row.
  const std::string yes_;
  const std::string no_;
  std::size_t count_ = 0;
};

}  // namespace offerdesk::plugin::commands
