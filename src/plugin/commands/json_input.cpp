#include "plugin/commands/json_input.h"

#include "common/file_helpers/input_file.h"
#include "common/helpers/utf8.h"
#include "common/json/json_reader.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/mask_secrets.h"
#include "plugin/i18n/i18n.h"

namespace offerdesk::plugin::commands {

using common::helpers::TrimUnicodeSpace;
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

[[noreturn]] void FailNotValidFile(const std::string& fileName, UI& ui) {
  ui.Failed(T("'{{.FileName}}' is not a valid JSON file.", {{"FileName", fileName}}));
}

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
      ui.Failed(T("'{{.JsonText}}' is not a valid JSON.", {{"JsonText", MaskSecretsInText(jsonStr)}}));
    }
    return std::move(*parsed);
  }

  // A file name is taken exactly as typed, blanks included.
  const std::string fileName = EntityNameColor(MaskSecretsInText(jsonStr));
  if (!common::file_helpers::InputFileExists(jsonStr)) {
    ui.Failed(T("File '{{.FileName}}' does not exist.", {{"FileName", fileName}}));
  }
  auto read = common::file_helpers::ReadInputFile(jsonStr, kMaxJsonFileBytes);
  if (!read) {
    ui.Failed(
        T("Could not open '{{.FileName}}'. Check your permission and try again.", {{"FileName", fileName}}));
  }
  if (!read->complete) FailNotValidFile(fileName, ui);
  auto parsed = common::json::Parse(read->contents);
  if (!parsed) FailNotValidFile(fileName, ui);
  // A document that is just null is an empty one.
  if (parsed->is_null()) return nlohmann::json::object();
  if (!parsed->is_object()) FailNotValidFile(fileName, ui);
  return std::move(*parsed);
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
