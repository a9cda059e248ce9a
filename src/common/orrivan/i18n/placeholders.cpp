/*
 * Finds "{{.Name}}" placeholders in one left-to-right pass that both filling and name listing use,
 * so the two agree on what counts as a placeholder.
 */
#include "common/orrivan/i18n/placeholders.h"

namespace offerdesk::common::i18n {

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Calls on_text for literal stretches and on_placeholder(name, whole) for each placeholder.
template <class OnText, class OnPlaceholder>
void Scan(std::string_view text, OnText on_text, OnPlaceholder on_placeholder) {
  std::size_t literal_start = 0;
  std::size_t pos = 0;
  while ((pos = text.find("{{.", pos)) != std::string_view::npos) {
    std::size_t end = pos + 3;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    // A candidate with no name, or not closed right after its name, such as "{{.}}" or "{{.a b}}",
    // is skipped by one character. It stays inside the literal because literal_start does not
    // move.
    if (end == pos + 3 || text.substr(end, 2) != "}}") {
      ++pos;
      continue;
    }
    on_text(text.substr(literal_start, pos - literal_start));
    // Example: in "Hi {{.Name}}!" the match runs from pos 3 to end 10. This emits the text "Hi ",
    // then the name "Name" with the whole "{{.Name}}". The scan resumes at 12, and the tail "!" is
    // emitted last.
    on_placeholder(text.substr(pos + 3, end - pos - 3), text.substr(pos, end + 2 - pos));
    pos = end + 2;
    literal_start = pos;
  }
  on_text(text.substr(literal_start));
}

}  // namespace

std::string FillPlaceholders(std::string_view text, const TemplateValues& values) {
  std::string out;
  out.reserve(text.size());
  Scan(
      text, [&](std::string_view literal) { out += literal; },
      [&](std::string_view name, std::string_view whole) {
        auto it = values.find(std::string(name));
        out += it != values.end() ? std::string_view(it->second) : whole;
      });
  return out;
}

std::vector<std::string> PlaceholderNames(std::string_view text) {
  std::vector<std::string> names;
  Scan(
      text, [](std::string_view) {},
      [&](std::string_view name, std::string_view) { names.emplace_back(name); });
  return names;
}

}  // namespace offerdesk::common::i18n
