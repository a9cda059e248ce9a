#include "plugin/commands/json_input.h"

#include "common/file_helpers/input_file.h"
#include "common/helpers/text_encoding.h"
#include "common/helpers/utf8.h"
#include "common/helpers/visible_text.h"
#include "common/json/json_reader.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/is_terminal.h"
#include "common/orrivan/trace/mask_secrets.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::GuessTextEncoding;
using common::helpers::TextEncoding;
using common::helpers::TrimUnicodeSpace;
using common::helpers::VisibleText;
using common::terminal::EntityNameColor;
using common::terminal::UI;
using common::trace::MaskSecretsInText;
using i18n::T;

namespace {

// Whether the argument is JSON text rather than a file name: trimmed and with every blank and
// tab removed, it begins with an opening brace directly followed by a double quote.
bool IsJsonText(std::string_view argument) {
  std::string compact;
  for (char c : TrimUnicodeSpace(argument)) {
    if (c != ' ' && c != '\t') compact.push_back(c);
    if (compact.size() == 2) break;
  }
  return compact == "{\"";
}

std::string PropertyName(std::string_view name) { return EntityNameColor(name); }

// A document that is not one: no JSON, or more than the limit. `shown` is its name as messages
// show it (see ShownName).
[[noreturn]] void FailNotValidFile(const std::string& shown, UI& ui) {
  ui.Failed(T("'{{.FileName}}' is not a valid JSON file.", {{"FileName", shown}}));
}

// A document read from a file or from standard input that is not a JSON document: when its bytes
// are not UTF-8, what they look like and what to do, since editors save UTF-16 or an 8-bit code
// page without saying so; otherwise that it is no valid JSON.
[[noreturn]] void FailNotJson(const std::string& shown, std::string_view contents, UI& ui) {
  const i18n::TemplateValues name = {{"FileName", shown}};
  switch (GuessTextEncoding(contents)) {
    case TextEncoding::kUTF16LE:
    case TextEncoding::kUTF16BE:
      ui.Failed(T("'{{.FileName}}' is UTF-16 text; save it as UTF-8.", name));
    case TextEncoding::kEightBit:
      ui.Failed(
          T("'{{.FileName}}' is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. "
            "Save it as UTF-8.",
            name));
    case TextEncoding::kUTF8:
      break;
  }
  FailNotValidFile(shown, ui);
}

// The document from what was read of a file or of standard input, named `shown` in messages.
nlohmann::json DocumentFromInput(const common::file_helpers::InputFile& input, const std::string& shown,
                                 UI& ui) {
  // Beyond the limit nothing is looked at: the bytes read are only the start of the document.
  if (!input.complete) FailNotValidFile(shown, ui);
  auto parsed = common::json::Parse(input.contents);
  if (!parsed) FailNotJson(shown, input.contents, ui);
  // A document that is just null is an empty one.
  if (parsed->is_null()) return nlohmann::json::object();
  if (!parsed->is_object()) FailNotJson(shown, input.contents, ui);
  return std::move(*parsed);
}

// A document's name as every message about it shows it, built once: its controls made visible (a
// file name picked by a pattern may be someone else's), in the entity colour.
std::string ShownName(std::string name) { return EntityNameColor(VisibleText(std::move(name))); }

// A given list of visibilities, required or not: it must not be empty, and every element must be
// a visibility.
void checkVisibilityList(const nlohmann::json& visibilities, UI& ui) {
  if (visibilities.empty()) ui.Failed(T("\"visibilities\" could not be empty array in JSON."));
  checkVisibilities(visibilities.get_ref<const nlohmann::json::array_t&>(), ui);
}

}  // namespace

nlohmann::json marshalJsonInCommand(const std::string& jsonStr, UI& ui) {
  if (IsJsonText(jsonStr)) {
    auto parsed = common::json::Parse(jsonStr);
    if (!parsed || !parsed->is_object()) {
      // Only POSIX systems pass on bytes that are not UTF-8 (typed in a terminal set to an 8-bit
      // code page); Windows hands over the command line as Unicode. Such bytes are shown in a
      // visible form, which also points at them.
      if (GuessTextEncoding(jsonStr) == TextEncoding::kEightBit) {
        ui.Failed(
            T("'{{.JsonText}}' is not UTF-8 text; it looks like Latin-1 or another 8-bit code page. "
              "Give the document in UTF-8.",
              {{"JsonText", VisibleText(MaskSecretsInText(jsonStr))}}));
      }
      ui.Failed(T("'{{.JsonText}}' is not a valid JSON.", {{"JsonText", MaskSecretsInText(jsonStr)}}));
    }
    return std::move(*parsed);
  }

  if (jsonStr == kStandardInputArgument) {
    // A terminal would wait without a word and echo a pasted password: refused before reading.
    if (common::terminal::isTerminal(0 /* standard input */)) {
      ui.Failed(
          T("Standard input is a terminal: pipe the document in, or give a file name (a file named '-' "
            "as ./-)."));
    }
    // Nothing else reads standard input during these commands, and nothing is left in it: a
    // question asked after this one would find its end and take it for a no.
    const std::string name = T("standard input");
    const std::string shown = ShownName(name);
    auto read = common::file_helpers::ReadStandardInput(name, kMaxJsonDocumentBytes);
    if (!read) {
      ui.Failed(
          T("Could not open '{{.FileName}}'. Check your permission and try again.", {{"FileName", shown}}));
    }
    return DocumentFromInput(*read, shown, ui);
  }

  // A file name is taken exactly as typed, blanks included, and shown with the values of secret
  // members masked.
  const std::string shown = ShownName(MaskSecretsInText(jsonStr));
  if (!common::file_helpers::InputFileExists(jsonStr)) {
    ui.Failed(T("File '{{.FileName}}' does not exist.", {{"FileName", shown}}));
  }
  auto read = common::file_helpers::ReadInputFile(jsonStr, kMaxJsonDocumentBytes);
  if (!read) {
    ui.Failed(
        T("Could not open '{{.FileName}}'. Check your permission and try again.", {{"FileName", shown}}));
  }
  return DocumentFromInput(*read, shown, ui);
}

void checkRequiredField(const nlohmann::json& payload, std::string_view fieldName, bool allowEmpty, UI& ui) {
  const auto value = payload.find(fieldName);
  if (value == payload.end() || value->is_null()) {
    ui.Failed(
        T("\"{{.PropertyName}}\" must be specified in JSON.", {{"PropertyName", PropertyName(fieldName)}}));
  }
  if (!value->is_string()) {
    ui.Failed(
        T("\"{{.PropertyName}}\" must be a string in JSON.", {{"PropertyName", PropertyName(fieldName)}}));
  }
  if (!allowEmpty && value->get_ref<const std::string&>().empty()) {
    ui.Failed(
        T("\"{{.PropertyName}}\" could not be empty in JSON.", {{"PropertyName", PropertyName(fieldName)}}));
  }
}

void checkBrokerVisibilities(const nlohmann::json& brokerPayload, UI& ui) {
  const auto visibilities = brokerPayload.find("visibilities");
  if (visibilities == brokerPayload.end() || visibilities->is_null()) {
    ui.Failed(T("\"visibilities\" must be specified in JSON."));
  }
  if (!visibilities->is_array()) ui.Failed(T("\"visibilities\" must be an array in JSON."));
  checkVisibilityList(*visibilities, ui);
}

void checkVisibilities(const nlohmann::json::array_t& visibilities, UI& ui) {
  for (const auto& visibility : visibilities) {
    if (visibility.is_null()) ui.Failed(T("Service visibility could not be null in JSON."));
    if (!visibility.is_object()) ui.Failed(T("\"visibilities\" must be an object array in JSON."));
    const auto organization = visibility.find("organization_name");
    if (organization == visibility.end() || organization->is_null()) {
      ui.Failed(T("\"organization_name\" must be specified in service visibility."));
    }
    if (!organization->is_string())
      ui.Failed(T("\"organization_name\" must be a string in service visibility."));
    if (TrimUnicodeSpace(organization->get_ref<const std::string&>()).empty()) {
      ui.Failed(T("\"organization_name\" could not be empty in service visibility."));
    }
  }
}

void checkBrokerDocument(const nlohmann::json& payload, UI& ui) {
  checkRequiredField(payload, "name", false, ui);
  checkRequiredField(payload, "broker_url", false, ui);
  checkRequiredField(payload, "auth_username", true, ui);
  checkRequiredField(payload, "auth_password", true, ui);

  // Only the JSON boolean true lifts the requirement; "true" as a string does not.
  const auto ignore = payload.find("ignoreVisibilities");
  const bool ignoreVisibilities = ignore != payload.end() && ignore->is_boolean() && ignore->get<bool>();
  if (!ignoreVisibilities) {
    checkBrokerVisibilities(payload, ui);
    return;
  }
  // Not required then, but a list that is given must still be a proper one.
  const auto visibilities = payload.find("visibilities");
  if (visibilities == payload.end() || !visibilities->is_array()) return;
  checkVisibilityList(*visibilities, ui);
}

}  // namespace offerdesk::plugin::commands
