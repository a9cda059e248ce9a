#pragma once

// The offering list read a second, independent way: nlohmann's own parser builds the value of the
// text's first JSON value, and plain code reads its members by the decoding rules (absent or null
// is empty, a null element is an empty one, unknown members are passed over, a wrong type fails
// the answer). The one reader of records, which builds no value and shares none of this code, is
// held to it.

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/json/json_reader.h"
#include "plugin/models/service.h"

namespace offerdesk::plugin::models::oracle {

using Json = nlohmann::json;

// What reading a text as an offering list comes to.
struct Reading {
  enum class Result {
    kRecord,     // `record` holds it
    kEmpty,      // only white space: "empty response body"
    kSyntax,     // `error` is the reader's syntax error
    kTooDeep,    // nested deeper than the reader's limit before anything else went wrong
    kWrongType,  // a member of the wrong type somewhere: the reader's type error, text not known here
  };
  Result result = Result::kRecord;
  ServiceOfferingsInfo record;
  std::string error;
};

namespace detail {

inline bool Text(const Json& v, std::string& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

inline bool Bool(const Json& v, bool& out) {
  if (v.is_null()) return true;
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

inline bool Int32(const Json& v, std::int32_t& out) {
  if (v.is_null()) return true;
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
      return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }
  return false;
}

inline bool Texts(const Json& v, std::vector<std::string>& out) {
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  for (const Json& element : v) {
    if (!Text(element, out.emplace_back())) return false;
  }
  return true;
}

// The member `key` of an object through `read`; absent is fine.
template <class Read>
bool Member(const Json& object, const char* key, Read read) {
  const auto it = object.find(key);
  return it == object.end() || read(*it);
}

inline bool Metadata(const Json& v, ServiceOfferingMetadata& out) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  return Member(v, "guid", [&](const Json& m) { return Text(m, out.Guid); }) &&
         Member(v, "url", [&](const Json& m) { return Text(m, out.Url); }) &&
         Member(v, "created_at", [&](const Json& m) { return Text(m, out.Created); }) &&
         Member(v, "updated_at", [&](const Json& m) { return Text(m, out.Updated); });
}

inline bool Entity(const Json& v, ServiceOfferingEntity& out) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  const std::pair<const char*, std::string*> texts[] = {
      {"label", &out.Label},
      {"provider", &out.Provider},
      {"description", &out.Description},
      {"long_description", &out.LongDescription},
      {"version", &out.Version},
      {"url", &out.Url},
      {"info_url", &out.InfoUrl},
      {"documentation_url", &out.DocumentUrl},
      {"timeout", &out.Timeout},
      {"unique_id", &out.UniqueId},
      {"service_broker_guid", &out.ServiceBrokerGuid},
      {"service_plans_url", &out.ServicePlansUrl},
  };
  for (const auto& text : texts) {
    std::string* field = text.second;
    if (!Member(v, text.first, [field](const Json& m) { return Text(m, *field); })) return false;
  }
  return Member(v, "tags", [&](const Json& m) { return Texts(m, out.Tags); }) &&
         Member(v, "requires", [&](const Json& m) { return Texts(m, out.Requires); }) &&
         Member(v, "active", [&](const Json& m) { return Bool(m, out.IsActive); }) &&
         Member(v, "bindable", [&](const Json& m) { return Bool(m, out.IsBindable); }) &&
         Member(v, "plan_updateable", [&](const Json& m) { return Bool(m, out.IsPlanUpdateable); });
}

inline bool Offering(const Json& v, ServiceOfferingInfo& out) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  return Member(v, "metadata", [&](const Json& m) { return Metadata(m, out.Metadata); }) &&
         Member(v, "entity", [&](const Json& m) { return Entity(m, out.Entity); });
}

inline bool Offerings(const Json& v, ServiceOfferingsInfo& out) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  return Member(v, "total_results", [&](const Json& m) { return Int32(m, out.TotalResults); }) &&
         Member(v, "resources", [&](const Json& m) {
           if (m.is_null()) return true;
           if (!m.is_array()) return false;
           for (const Json& element : m) {
             if (!Offering(element, out.Resources.emplace_back())) return false;
           }
           return true;
         });
}

// Follows the parser's own events only to find where the first value breaks or nests deeper
// than the reader's limit, whichever comes first.
class Syntax final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& ex) override {
    error = ex.what();
    return false;
  }

  bool too_deep = false;
  std::string error;

 private:
  bool Open() {
    too_deep = ++depth_ > common::json::kMaxDepth;
    return !too_deep;
  }
  int depth_ = 0;
};

}  // namespace detail

inline Reading ReadOfferings(std::string_view text) {
  Reading reading;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    reading.result = Reading::Result::kEmpty;
    return reading;
  }
  detail::Syntax syntax;
  Json::sax_parse(text.begin(), text.end(), &syntax, nlohmann::json::input_format_t::json, false);
  if (syntax.too_deep) {
    reading.result = Reading::Result::kTooDeep;
    return reading;
  }
  if (!syntax.error.empty()) {
    reading.result = Reading::Result::kSyntax;
    // The reader's syntax error is the parser's message without its "[json.exception...] " tag
    // and without the input it quotes ("; last read: ...").
    reading.error = syntax.error.substr(syntax.error.find("] ") + 2);
    if (const auto quoted = reading.error.find("; last read:"); quoted != std::string::npos)
      reading.error.erase(quoted);
    return reading;
  }
  Json value;
  std::istringstream in{std::string(text)};
  in >> value;  // the first value; what follows it is left unread
  if (!detail::Offerings(value, reading.record)) {
    reading.result = Reading::Result::kWrongType;
    reading.record = {};
  }
  return reading;
}

// Whether a reading that came to `record`, or failed with `error` ("" for none), is what
// `expected` says.
inline bool Agrees(const Reading& expected, const std::string& error, const ServiceOfferingsInfo& record) {
  switch (expected.result) {
    case Reading::Result::kRecord:
      return error.empty() && record == expected.record;
    case Reading::Result::kEmpty:
      return error == "empty response body";
    case Reading::Result::kSyntax:
      return error == expected.error;
    case Reading::Result::kTooDeep:
      return error == "exceeded max depth";
    case Reading::Result::kWrongType:
      return error.find("type must be ") != std::string::npos;
  }
  return false;
}

// What the offering list shows of a whole offering: the summary a reading of the list one
// offering at a time must come to.
inline ServiceOfferingSummary Summarize(const ServiceOfferingInfo& offering) {
  ServiceOfferingSummary summary;
  summary.Metadata.Created = offering.Metadata.Created;
  summary.Metadata.Updated = offering.Metadata.Updated;
  const ServiceOfferingEntity& e = offering.Entity;
  summary.Entity.Label = e.Label;
  summary.Entity.Provider = e.Provider;
  summary.Entity.Description = e.Description;
  summary.Entity.LongDescription = e.LongDescription;
  summary.Entity.Version = e.Version;
  summary.Entity.IsActive = e.IsActive;
  summary.Entity.IsBindable = e.IsBindable;
  summary.Entity.IsPlanUpdateable = e.IsPlanUpdateable;
  return summary;
}

// How `expected` reads in a message.
inline std::string Describe(const Reading& expected) {
  switch (expected.result) {
    case Reading::Result::kRecord:
      return std::to_string(expected.record.Resources.size()) + " offerings, total " +
             std::to_string(expected.record.TotalResults);
    case Reading::Result::kEmpty:
      return "empty response body";
    case Reading::Result::kSyntax:
      return expected.error;
    case Reading::Result::kTooDeep:
      return "exceeded max depth";
    case Reading::Result::kWrongType:
      return "a type error";
  }
  return "";
}

}  // namespace offerdesk::plugin::models::oracle
