#include "common/json/json_reader.h"

#include <cmath>
#include <string>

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

// Passes nlohmann's events on, refusing documents nested deeper than kMaxDepth and numbers that
// do not fit a double, and keeps the first error's text. `Sink` takes the events under nlohmann's
// names: the DOM builder, or HandlerSink below.
template <class Sink, class Json>
class LimitedSax {
 public:
  explicit LimitedSax(Sink& sink) : sink_(sink) {}

  bool null() { return sink_.null(); }
  bool boolean(bool v) { return sink_.boolean(v); }
  bool number_integer(typename Json::number_integer_t v) { return sink_.number_integer(v); }
  bool number_unsigned(typename Json::number_unsigned_t v) { return sink_.number_unsigned(v); }
  bool number_float(typename Json::number_float_t v, const typename Json::string_t& text) {
    if (!std::isfinite(v)) return Stop("number " + text + " is out of range");
    return sink_.number_float(v, text);
  }
  bool string(typename Json::string_t& v) { return sink_.string(v); }
  bool binary(typename Json::binary_t& v) { return sink_.binary(v); }
  bool start_object(std::size_t n) { return Enter() && sink_.start_object(n); }
  bool key(typename Json::string_t& v) { return sink_.key(v); }
  bool end_object() {
    --depth_;
    return sink_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && sink_.start_array(n); }
  bool end_array() {
    --depth_;
    return sink_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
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

  Sink& sink_;
  int depth_ = 0;
  std::string error_;
};

// nlohmann's event names over a ValueHandler.
class HandlerSink {
 public:
  explicit HandlerSink(ValueHandler& handler) : handler_(handler) {}

  bool null() { return handler_.Null(), true; }
  bool boolean(bool v) { return handler_.Boolean(v), true; }
  bool number_integer(std::int64_t v) { return handler_.Integer(v), true; }
  bool number_unsigned(std::uint64_t v) { return handler_.Unsigned(v), true; }
  bool number_float(double v, const std::string&) { return handler_.Float(v), true; }
  bool string(std::string& v) { return handler_.String(v), true; }
  bool binary(nlohmann::json::binary_t&) { return false; }  // never in JSON text
  bool start_object(std::size_t) { return handler_.StartObject(), true; }
  bool key(std::string& v) { return handler_.Key(v), true; }
  bool end_object() { return handler_.EndObject(), true; }
  bool start_array(std::size_t) { return handler_.StartArray(), true; }
  bool end_array() { return handler_.EndArray(), true; }

 private:
  ValueHandler& handler_;
};

// Feeds the text to `sax`: the whole text must be one value when `strict`, else its first
// value counts and the rest is ignored.
template <class Json, class Sax>
Expected<void> Feed(std::string_view text, bool strict, Sax& sax) {
  if (!strict && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return errors::Fail(errors::Kind::kEmptyResponseBody, "empty response body");
  }
  // The reader takes a NUL byte for the end of the input; in JSON text it is never valid.
  if (strict && text.find('\0') != std::string_view::npos) {
    return errors::Fail("parse error: invalid character NUL in JSON text");
  }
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
  nlohmann::detail::json_sax_dom_parser<Json> dom(result, false);
  LimitedSax<nlohmann::detail::json_sax_dom_parser<Json>, Json> sax(dom);
  if (auto fed = Feed<Json>(text, strict, sax); !fed) return errors::Fail(fed.error());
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
Expected<void> ReadFirst(std::string_view text, ValueHandler& handler) {
  HandlerSink sink(handler);
  LimitedSax<HandlerSink, nlohmann::json> sax(sink);
  return Feed<nlohmann::json>(text, false, sax);
}

void Replay(const nlohmann::json& value, ValueHandler& handler) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      handler.Null();
      return;
    case nlohmann::json::value_t::boolean:
      handler.Boolean(value.get<bool>());
      return;
    case nlohmann::json::value_t::number_integer: {
      // The reader makes negative whole numbers signed and the others unsigned; a value built in
      // code may hold a non-negative one as signed.
      const auto number = value.get<std::int64_t>();
      if (number < 0) {
        handler.Integer(number);
      } else {
        handler.Unsigned(static_cast<std::uint64_t>(number));
      }
      return;
    }
    case nlohmann::json::value_t::number_unsigned:
      handler.Unsigned(value.get<std::uint64_t>());
      return;
    case nlohmann::json::value_t::number_float:
      handler.Float(value.get<double>());
      return;
    case nlohmann::json::value_t::string: {
      std::string text = value.get_ref<const std::string&>();
      handler.String(text);
      return;
    }
    case nlohmann::json::value_t::object:
      handler.StartObject();
      for (const auto& [name, member] : value.items()) {
        std::string key = name;
        handler.Key(key);
        Replay(member, handler);
      }
      handler.EndObject();
      return;
    case nlohmann::json::value_t::array:
      handler.StartArray();
      for (const auto& element : value) Replay(element, handler);
      handler.EndArray();
      return;
    case nlohmann::json::value_t::binary:
      // Never read from JSON text.
      handler.Null();
      return;
  }
}

std::string_view TypeName(const nlohmann::json& value) { return TypeNameOf(value); }
std::string_view TypeName(const nlohmann::ordered_json& value) { return TypeNameOf(value); }

}  // namespace offerdesk::common::json
