#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::i18n {

// One entry of a message catalogue: the message ID (its English text) and its translation.
struct CatalogueEntry {
  std::string id;
  std::string translation;
  bool operator==(const CatalogueEntry&) const = default;
};

// Reads a catalogue file: a JSON array of objects, each with the string members "id" and
// "translation" (other members are ignored). Entries come back in file order, repeats included.
// Invalid JSON gives the reader's error; a wrong shape says which entry and what is wrong.
errors::Expected<std::vector<CatalogueEntry>> ParseCatalogue(std::string_view json_text);

}  // namespace offerdesk::common::i18n
