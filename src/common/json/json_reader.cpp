#include "common/json/json_reader.h"

#include <cmath>
#include <string>

namespace offerdesk::common::json {
namespace {

using errors::Error;
using errors::Expected;

// Builds the value through nlohmann's DOM builder while refusing documents nested deeper than
// kMaxDepth and numbers that do not fit a double.
template <class Json>
class LimitedSax {
 public:
  explicit LimitedSax(Json& result) : dom_(result, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(typename Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(typename Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(typename Json::number_float_t v, const typename Json::string_t& text) {
    if (!std::isfinite(v)) return Stop("number " + text + " is out of range");
    return dom_.number_float(v, text);
  }
  bool string(typename Json::string_t& v) { return dom_.string(v); }
  bool binary(typename Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(typename Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    return Stop(StripExceptionPrefix(ex.what()));
  }

  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  bool Enter() {
    if (++depth_ > kMaxDepth) return Stop("exceeded max depth");
    return true;
  }
  bool Stop(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  std::string error_;
};

template <class Json>
Expected<Json> ParseWith(std::string_view text, bool strict) {
  if (!strict && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return errors::Fail(errors::Kind::kEmptyResponseBody, "empty response body");
  }
  // The reader takes a NUL byte for the end of the input; in JSON text it is never valid.
  if (strict && text.find('\0') != std::string_view::npos) {
    return errors::Fail("parse error: invalid character NUL in JSON text");
  }
  Json result;
  LimitedSax<Json> sax(result);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, strict);
  } catch (const std::exception& ex) {
    return errors::Fail(StripExceptionPrefix(ex.what()));
  }
  if (!ok || sax.failed()) {
    return errors::Fail(sax.failed() ? sax.error() : std::string("invalid JSON"));
  }
  return result;
}

template <class Json>
std::string_view TypeNameOf(const Json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "array";
    case nlohmann::json::value_t::object:
      return "object";
    default:
      return "value";
  }
}

}  // namespace

std::string StripExceptionPrefix(std::string message) {
  if (!message.empty() && message.front() == '[') {
    const auto close = message.find("] ");
    if (close != std::string::npos) message.erase(0, close + 2);
  }
  return message;
}

Expected<nlohmann::json> Parse(std::string_view text) { return ParseWith<nlohmann::json>(text, true); }
Expected<nlohmann::ordered_json> ParseOrdered(std::string_view text) {
  return ParseWith<nlohmann::ordered_json>(text, true);
}
Expected<nlohmann::json> ParseFirst(std::string_view text) { return ParseWith<nlohmann::json>(text, false); }
Expected<nlohmann::ordered_json> ParseFirstOrdered(std::string_view text) {
  return ParseWith<nlohmann::ordered_json>(text, false);
}
std::string_view TypeName(const nlohmann::json& value) { return TypeNameOf(value); }
std::string_view TypeName(const nlohmann::ordered_json& value) { return TypeNameOf(value); }

}  // namespace offerdesk::common::json
