// Paths of the plug-in's key/value store on any text, against any document: the first line of
// the input is the path, the rest the document (a fixed one when the rest is not JSON). Parse,
// Get and Set never crash or throw, agree on which paths are invalid, and a value stored at a
// plain path (keys and indexes only) reads back.
#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/json/json_reader.h"
#include "common/jsonpath/jsonpath.h"
#include "fuzz_check.h"

namespace {

using namespace offerdesk::common;
using offerdesk::fuzz::AsText;

const nlohmann::json& FixedDocument() {
  static const nlohmann::json document = nlohmann::json::parse(R"({
    "a": {"b": [1, {"c": "x"}, [2, 3]], "d": null},
    "list": [{"name": "one", "v": [0, 1]}, {"name": "two", "v": [[2], 3]}, [{"name": "three"}]],
    "0": "zero", "e": [], "f": {}
  })");
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  const std::size_t line_end = text.find('\n');
  const std::string_view path = text.substr(0, line_end);
  nlohmann::json document = FixedDocument();
  if (line_end != std::string_view::npos) {
    if (auto parsed = json::Parse(text.substr(line_end + 1))) document = std::move(*parsed);
  }

  const auto tokens = jsonpath::Parse(path);
  const auto got = jsonpath::Get(document, path);
  if (!tokens) {
    FUZZ_CHECK(tokens.error().Is(errors::Kind::kInvalidPath));
    FUZZ_CHECK(!got && got.error().Is(errors::Kind::kInvalidPath));
  }

  nlohmann::json changed = document;
  const nlohmann::json stored = {{"stored", true}};
  const auto set = jsonpath::Set(changed, path, stored);
  if (!tokens) FUZZ_CHECK(!set && set.error().Is(errors::Kind::kInvalidPath));
  if (!set) return 0;

  // Without "[*]" and without a key applied to an array, a path names one place.
  bool plain = true;
  const nlohmann::json* at = &document;
  for (const auto& token : *tokens) {
    if (std::holds_alternative<jsonpath::SelectAll>(token) || at == nullptr ||
        at->is_array() != std::holds_alternative<jsonpath::Index>(token)) {
      plain = false;
      break;
    }
    if (const auto* key = std::get_if<jsonpath::Key>(&token)) {
      const auto member = at->find(key->name);
      at = member == at->end() ? nullptr : &*member;
    } else {
      const auto index = std::get<jsonpath::Index>(token).value;
      at = index >= 0 && static_cast<std::size_t>(index) < at->size()
               ? &(*at)[static_cast<std::size_t>(index)]
               : nullptr;
    }
  }
  if (plain) {
    const auto back = jsonpath::Get(changed, path);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == stored);
  }
  return 0;
}
