#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace offerdesk::common::i18n {

// Values for the named placeholders of a message: name (without the dot) -> text.
using TemplateValues = std::map<std::string, std::string>;

// Replaces every placeholder "{{.Name}}" (Name: letters, digits, underscores) in `text` with the
// value stored under Name. Inserted values are copied as they are, never scanned again, so a
// value that itself looks like a placeholder stays literal. A placeholder without a value is
// left as written, which keeps a caller's mistake visible instead of losing text.
std::string FillPlaceholders(std::string_view text, const TemplateValues& values);

// The names of the placeholders in `text`, in order of appearance, repeats included.
std::vector<std::string> PlaceholderNames(std::string_view text);

}  // namespace offerdesk::common::i18n
