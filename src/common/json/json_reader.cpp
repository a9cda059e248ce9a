#include "common/json/json_reader.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace offerdesk::common::json {
namespace {

using errors::Error;
using errors::Expected;

// The reader ends some messages with the text it stopped at ("; last read: '...'"), which can be
// part of a secret: a token in an answer cut short, a password in a hand-edited file. Where the
// text breaks is said by the line and column; what it holds there is never repeated.
std::string WithoutQuotedInput(std::string message) {
  if (const auto at = message.find("; last read:"); at != std::string::npos) message.erase(at);
  return message;
}

// Passes nlohmann's events on to `sink`, refusing documents nested deeper than kMaxDepth and
// numbers that do not fit a double, and keeps the first error's text; the sink never sees a
// syntax error.
template <class Json>
class LimitedSax final : public nlohmann::json_sax<Json> {
  using Sax = nlohmann::json_sax<Json>;

 public:
  explicit LimitedSax(Sax& sink) : sink_(sink) {}

  bool null() override { return sink_.null(); }
  bool boolean(bool v) override { return sink_.boolean(v); }
  bool number_integer(typename Sax::number_integer_t v) override { return sink_.number_integer(v); }
  bool number_unsigned(typename Sax::number_unsigned_t v) override { return sink_.number_unsigned(v); }
  bool number_float(typename Sax::number_float_t v, const typename Sax::string_t& text) override {
    if (!std::isfinite(v)) return Stop("number " + text + " is out of range");
    return sink_.number_float(v, text);
  }
  bool string(typename Sax::string_t& v) override { return sink_.string(v); }
  bool binary(typename Sax::binary_t&) override { return false; }  // never in JSON text
  bool start_object(std::size_t n) override { return Enter() && sink_.start_object(n); }
  bool key(typename Sax::string_t& v) override { return sink_.key(v); }
  bool end_object() override {
    --depth_;
    return sink_.end_object();
  }
  bool start_array(std::size_t n) override { return Enter() && sink_.start_array(n); }
  bool end_array() override {
    --depth_;
    return sink_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& ex) override {
    return Stop(WithoutQuotedInput(StripExceptionPrefix(ex.what())));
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

  Sax& sink_;
  int depth_ = 0;
  std::string error_;
};

// Builds the value of the events: duplicate keys keep their first place and their last value.
template <class Json>
class ValueBuilder final : public nlohmann::json_sax<Json> {
  using Sax = nlohmann::json_sax<Json>;

 public:
  explicit ValueBuilder(Json& root) : root_(root) {}

  bool null() override { return Put(Json(nullptr)), true; }
  bool boolean(bool v) override { return Put(Json(v)), true; }
  bool number_integer(typename Sax::number_integer_t v) override { return Put(Json(v)), true; }
  bool number_unsigned(typename Sax::number_unsigned_t v) override { return Put(Json(v)), true; }
  bool number_float(typename Sax::number_float_t v, const typename Sax::string_t&) override {
    return Put(Json(v)), true;
  }
  bool string(typename Sax::string_t& v) override { return Put(Json(std::move(v))), true; }
  bool binary(typename Sax::binary_t&) override { return false; }  // never in JSON text
  bool start_object(std::size_t) override { return open_.push_back(Put(Json::object())), true; }
  bool key(typename Sax::string_t& v) override { return member_ = &(*open_.back())[std::move(v)], true; }
  bool end_object() override { return open_.pop_back(), true; }
  bool start_array(std::size_t) override { return open_.push_back(Put(Json::array())), true; }
  bool end_array() override { return open_.pop_back(), true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

 private:
  // An open container never moves: it only grows while none of its children is open.
  Json* Put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
};

// Feeds the text to `sink` within the limits: the whole text must be one value when `strict`,
// else its first value counts and the rest is ignored.
template <class Json>
Expected<void> Feed(std::string_view text, bool strict, nlohmann::json_sax<Json>& sink) {
  if (!strict && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return errors::Fail(errors::Kind::kEmptyResponseBody, "empty response body");
  }
  // The reader takes a NUL byte for the end of the input; in JSON text it is never valid.
  if (strict && text.find('\0') != std::string_view::npos) {
    return errors::Fail("parse error: invalid character NUL in JSON text");
  }
  LimitedSax<Json> sax(sink);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, strict);
  } catch (const std::exception& ex) {
    return errors::Fail(StripExceptionPrefix(ex.what()));
  }
  if (!ok || sax.failed()) {
    return errors::Fail(sax.failed() ? sax.error() : std::string("invalid JSON"));
  }
  return {};
}

template <class Json>
Expected<Json> ParseWith(std::string_view text, bool strict) {
  Json result;
  ValueBuilder<Json> builder(result);
  if (auto fed = Feed<Json>(text, strict, builder); !fed) return errors::Fail(fed.error());
  return result;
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

Expected<void> ReadFirst(std::string_view text, EventHandler& handler) {
  return Feed<nlohmann::json>(text, false, handler);
}
Expected<void> Read(std::string_view text, EventHandler& handler) {
  return Feed<nlohmann::json>(text, true, handler);
}

std::string_view TypeName(nlohmann::json::value_t type) {
  switch (type) {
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
std::string_view TypeName(const nlohmann::json& value) { return TypeName(value.type()); }
std::string_view TypeName(const nlohmann::ordered_json& value) { return TypeName(value.type()); }

}  // namespace offerdesk::common::json
