/*
 * Parses a message catalogue in one pass. The text is parsed as JSON and checked to be an array,
 * then each element is checked and copied into a CatalogueEntry. The first problem ends the parse,
 * so an error never comes with partial entries.
 */
#include "common/orrivan/i18n/catalogue.h"

#include <fmt/format.h>

#include "common/json/json_reader.h"

namespace offerdesk::common::i18n {

errors::Expected<std::vector<CatalogueEntry>> ParseCatalogue(std::string_view json_text) {
  auto document = json::Parse(json_text);
  if (!document) return errors::Fail(document.error());
  if (!document->is_array()) {
    return errors::Fail(
        fmt::format("a catalogue must be a JSON array of objects, not {}", json::TypeName(*document)));
  }
  std::vector<CatalogueEntry> entries;
  entries.reserve(document->size());
  // Entries are counted from 1 in messages, so a third element that is not an object is reported
  // as "catalogue entry 3".
  std::size_t index = 0;
  for (const nlohmann::json& item : *document) {
    ++index;
    if (!item.is_object()) {
      return errors::Fail(
          fmt::format("catalogue entry {} must be an object, not {}", index, json::TypeName(item)));
    }
    CatalogueEntry entry;
    // A missing or non-string "id" is reported before "translation" is looked at. The key decides
    // which field receives the string.
    for (const char* key : {"id", "translation"}) {
      auto member = item.find(key);
      if (member == item.end() || !member->is_string()) {
        return errors::Fail(fmt::format("catalogue entry {} needs a string \"{}\"", index, key));
      }
      (std::string_view(key) == "id" ? entry.id : entry.translation) = member->get<std::string>();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace offerdesk::common::i18n
