/*
 * Turns plug-in metadata into the JSON document the host reads, and builds a command's full names.
 * ordered_json keeps members in insertion order, so the output follows the struct fields. Absent
 * optional lists are written as null, while an empty list is written as [].
 */
#include "common/plugin/plugin.h"

#include "common/json/json_writer.h"

namespace offerdesk::common::plugin {
namespace {

using nlohmann::ordered_json;

ordered_json ToJSON(const VersionType& v) {
  ordered_json j;
  j["Major"] = v.Major;
  j["Minor"] = v.Minor;
  j["Build"] = v.Build;
  return j;
}

ordered_json ToJSON(const Command& c) {
  ordered_json j;
  j["Namespace"] = c.Namespace;
  j["Name"] = c.Name;
  j["Alias"] = c.Alias;
  j["Description"] = c.Description;
  j["Usage"] = c.Usage;
  // An empty Flags vector gives "Flags":[]; only an absent one gives null.
  if (c.Flags) {
    ordered_json flags = ordered_json::array();
    for (const auto& f : *c.Flags) {
      ordered_json flag;
      flag["Name"] = f.Name;
      flag["Description"] = f.Description;
      flag["HasValue"] = f.HasValue;
      flags.push_back(std::move(flag));
    }
    j["Flags"] = std::move(flags);
  } else {
    j["Flags"] = nullptr;
  }
  return j;
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

// Namespace "catalog" and Name "console-api" give "catalog console-api"; an empty namespace gives
// the name alone.
std::string Command::FullName() const { return Namespace.empty() ? Name : Namespace + " " + Name; }

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  // The alias is prefixed with the same namespace, so it can be matched exactly like the full
  // name.
  if (!Alias.empty()) names.push_back(Namespace.empty() ? Alias : Namespace + " " + Alias);
  return names;
}

errors::Expected<std::string> MetadataJSON(const PluginMetadata& metadata) {
  ordered_json j;
  j["Name"] = metadata.Name;
  j["Version"] = ToJSON(metadata.Version);
  j["MinCliVersion"] = ToJSON(metadata.MinCliVersion);
  if (metadata.Namespaces) {
    ordered_json namespaces = ordered_json::array();
    for (const auto& n : *metadata.Namespaces) {
      ordered_json ns;
      ns["Name"] = n.Name;
      ns["Description"] = n.Description;
      namespaces.push_back(std::move(ns));
    }
    j["Namespaces"] = std::move(namespaces);
  } else {
    j["Namespaces"] = nullptr;
  }
  if (metadata.Commands) {
    ordered_json commands = ordered_json::array();
    for (const auto& c : *metadata.Commands) commands.push_back(ToJSON(c));
    j["Commands"] = std::move(commands);
  } else {
    j["Commands"] = nullptr;
  }
  // A marshalling failure comes back as the Expected's error instead of throwing.
  return json::Marshal(j);
}

}  // namespace offerdesk::common::plugin
