#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/json/json_reader.h"
#include "common/json/push_reader.h"
#include "common/orrivan/errors/error.h"

// The measure the program's JSON reader is held to: nlohmann's own SAX parser behind the limits
// and error texts the program has always given (the reader the program used before it had its own
// scanner, kept here for the differential test and the fuzz target), and a handler that writes
// down every event exactly.
namespace offerdesk::testing {

namespace json_oracle_detail {

namespace json = common::json;

// Passes nlohmann's events on to `sink`, refusing documents nested deeper than kMaxDepth, and
// keeps the first error's text and, for a syntax error, the number of bytes read when it came.
class LimitedSax final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit LimitedSax(json::EventHandler& sink) : sink_(sink) {}

  bool null() override { return sink_.null(); }
  bool boolean(bool v) override { return sink_.boolean(v); }
  bool number_integer(number_integer_t v) override { return sink_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return sink_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& text) override {
    if (!std::isfinite(v)) return Stop("number " + text + " is out of range");
    return sink_.number_float(v, text);
  }
  bool string(string_t& v) override { return sink_.string(v); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Enter() && sink_.start_object(); }
  bool key(string_t& v) override { return sink_.key(v); }
  bool end_object() override {
    --depth_;
    return sink_.end_object();
  }
  bool start_array(std::size_t) override { return Enter() && sink_.start_array(); }
  bool end_array() override {
    --depth_;
    return sink_.end_array();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& ex) override {
    if (!failed()) syntax_error_at_ = position;
    // The text it stopped at ("; last read: '...'") is never repeated.
    std::string message = json::StripExceptionPrefix(ex.what());
    if (const auto at = message.find("; last read:"); at != std::string::npos) message.erase(at);
    return Stop(std::move(message));
  }

  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  std::optional<std::size_t> syntax_error_at() const { return syntax_error_at_; }

 private:
  bool Enter() {
    if (++depth_ > json::kMaxDepth) return Stop("exceeded max depth");
    return true;
  }
  bool Stop(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  json::EventHandler& sink_;
  int depth_ = 0;
  std::string error_;
  std::optional<std::size_t> syntax_error_at_;
};

}  // namespace json_oracle_detail

// Reads `text` as the program's reader did with nlohmann's parser: the whole text as one value,
// or its first value. One difference, on purpose: a NUL byte in a whole text is refused where it
// stands, so an error before it in reading order wins and the events before it are given (the
// old reader looked for it before reading anything). Here the text is read up to the NUL, and
// the NUL wins unless reading stopped before it.
inline common::errors::Expected<void> ReadWithLibrary(std::string_view text,
                                                      common::json::PushReader::Mode mode,
                                                      common::json::EventHandler& handler) {
  namespace errors = common::errors;
  const bool strict = mode == common::json::PushReader::Mode::kWhole;
  if (!strict && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return errors::Fail(errors::Kind::kEmptyResponseBody, "empty response body");
  }
  std::optional<std::size_t> nul;
  if (strict) {
    if (const auto at = text.find('\0'); at != std::string_view::npos) {
      nul = at;
      text = text.substr(0, at);
    }
  }
  json_oracle_detail::LimitedSax sax(handler);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                   strict);
  } catch (const std::exception& ex) {
    return errors::Fail(common::json::StripExceptionPrefix(ex.what()));
  }
  // Reading the text's end (where the NUL stood) took one byte more than the text holds.
  if (nul && (ok || (sax.syntax_error_at() && *sax.syntax_error_at() > *nul))) {
    return errors::Fail("parse error: invalid character NUL in JSON text");
  }
  if (!ok || sax.failed()) return errors::Fail(sax.failed() ? sax.error() : std::string("invalid JSON"));
  return {};
}

// Writes down every event with all it carries (a number's exact bits and text, the size argument
// of a container's start), and can decline an event or throw at one, to see the reading stop
// there.
class EventRecorder : public common::json::EventHandler {
 public:
  // From the `decline_at`-th event (counting from 1) on, the events are declined; at the
  // `throw_at`-th, an exception is thrown.
  explicit EventRecorder(std::size_t decline_at = 0, std::size_t throw_at = 0)
      : decline_at_(decline_at), throw_at_(throw_at) {}

  bool null() override { return Log("null"); }
  bool boolean(bool v) override { return Log(v ? "true" : "false"); }
  bool number_integer(std::int64_t v) override { return Log("int " + std::to_string(v)); }
  bool number_unsigned(std::uint64_t v) override { return Log("unsigned " + std::to_string(v)); }
  bool number_float(double v, std::string_view text) override {
    std::ostringstream out;
    out << "float " << std::hexfloat << v << " '" << text << "'";
    return Log(out.str());
  }
  bool string(std::string_view v) override { return Log("string " + Quoted(v)); }
  bool start_object() override { return Log("{"); }
  bool key(std::string_view v) override { return Log("key " + Quoted(v)); }
  bool end_object() override { return Log("}"); }
  bool start_array() override { return Log("["); }
  bool end_array() override { return Log("]"); }

  const std::string& log() const { return log_; }

 private:
  // Bytes outside printable ASCII as \xHH, so that a difference shows.
  static std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7F || c == '\\' || c == '"') {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  bool Log(const std::string& event) {
    ++events_;
    log_ += event;
    log_ += '\n';
    if (events_ == throw_at_) throw std::runtime_error("handler gave up at event " + std::to_string(events_));
    return decline_at_ == 0 || events_ < decline_at_;
  }

  std::size_t decline_at_;
  std::size_t throw_at_;
  std::size_t events_ = 0;
  std::string log_;
};

}  // namespace offerdesk::testing
