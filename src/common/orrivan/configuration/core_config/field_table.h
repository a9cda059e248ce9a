#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/orrivan/configuration/core_config/json_fields.h"

namespace offerdesk::common::configuration {

// Where a member lives in its record; its type says how the member is written and read.
// `Records` are the types of the members that are records themselves, each with its own table.
template <class Record, class... Records>
using Member = std::variant<std::string Record::*, bool Record::*, int32_t Record::*, int64_t Record::*,
                            uint64_t Record::*, std::vector<PluginRepoEntry> Record::*, Records Record::*...>;

// One member of a record in a host file.
template <class Record, class... Records>
struct Field {
  std::string_view key;
  Member<Record, Records...> member;
  bool omit_empty = false;  // an empty text is left out of the file
};

// A record's field table: its members in the order the file has them, so that writing and
// reading walk one list. Specialised once, beside the code that reads and writes the record:
//   template <> struct FieldTable<SpaceInfo> {
//     static constexpr Field<SpaceInfo> kFields[] = {{"Guid", &SpaceInfo::Guid}, ...};
//   };
template <class Record>
struct FieldTable;

// Adds the record's listed members to the object `out`, in table order.
template <class Record>
void WriteMembers(const Record& record, nlohmann::ordered_json& out) {
  for (const auto& field : FieldTable<Record>::kFields) {
    const std::string key(field.key);
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            if (!field.omit_empty || !value.empty()) out[key] = value;
          } else if constexpr (std::is_same_v<T, std::vector<PluginRepoEntry>>) {
            out[key] = PluginReposToJson(value);
          } else if constexpr (std::is_class_v<T>) {
            auto nested = nlohmann::ordered_json::object();
            WriteMembers(value, nested);
            out[key] = std::move(nested);
          } else {
            out[key] = value;
          }
        },
        field.member);
  }
}

template <class Record>
void DecodeRecord(const nlohmann::ordered_json& value, const std::string& path, FieldDecoder& d,
                  Record& record);

// Decodes the member `key` of a record whose members are named `prefix` + key in messages;
// false when the record has no member of that name.
template <class Record>
bool DecodeMember(const std::string& key, const nlohmann::ordered_json& value, const std::string& prefix,
                  FieldDecoder& d, Record& record) {
  for (const auto& field : FieldTable<Record>::kFields) {
    if (!EqualFold(key, field.key)) continue;
    const std::string path = prefix + std::string(field.key);
    std::visit(
        [&](auto member) {
          auto& out = record.*member;
          using T = std::decay_t<decltype(out)>;
          if constexpr (std::is_same_v<T, std::string>) {
            d.String(value, path, out);
          } else if constexpr (std::is_same_v<T, bool>) {
            d.Bool(value, path, out);
          } else if constexpr (std::is_same_v<T, int32_t>) {
            d.Int32(value, path, out);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            d.Int64(value, path, out);
          } else if constexpr (std::is_same_v<T, uint64_t>) {
            d.Uint64(value, path, out);
          } else if constexpr (std::is_same_v<T, std::vector<PluginRepoEntry>>) {
            d.PluginRepos(value, path, out);
          } else {
            DecodeRecord(value, path, d, out);
          }
        },
        field.member);
    return true;
  }
  return false;
}

// A member that is a record: its members that the table does not list are dropped.
template <class Record>
void DecodeRecord(const nlohmann::ordered_json& value, const std::string& path, FieldDecoder& d,
                  Record& record) {
  if (value.is_null()) return;
  if (!value.is_object()) return d.Mismatch(value, path, "object");
  for (const auto& [key, member] : value.items()) DecodeMember(key, member, path + ".", d, record);
}

}  // namespace offerdesk::common::configuration
