/*
 * Turns an nlohmann JSON tree into text, compact or indented. Write starts a recursive WriteValue
 * at depth 0 into one string. WriteValue picks its output by the node's type: strings and object
 * keys go through WriteString, doubles through WriteFloat, and arrays and objects recurse at depth
 * + 1. The first error from any nested value stops the walk and is returned in place of the
 * partial text.
 */
#include "common/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/helpers/hex.h"
#include "common/helpers/utf8.h"

namespace offerdesk::common::json {
namespace {

using errors::Error;
using errors::Expected;

// Walks the string one unit at a time: an ASCII byte is escaped or copied alone, and a non-ASCII
// byte starts a UTF-8 sequence that is checked and copied whole, so i advances by that sequence's
// length.
void WriteString(const std::string& s, std::string& out) {
  out.push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '<':
        case '>':
        case '&':
          out += "\\u00";
          helpers::AppendHexByte(out, b);
          break;
        default:
          if (b < 0x20) {
            out += "\\u00";
            helpers::AppendHexByte(out, b);
          } else {
            out.push_back(static_cast<char>(b));
          }
      }
      ++i;
      continue;
    }
    const size_t n = helpers::UTF8SequenceLength(s, i);
    // A length of 0 marks bytes that do not form valid UTF-8: only this one byte is replaced, and
    // the next byte is examined afresh.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    const std::string_view rune(s.data() + i, n);
    if (rune == "\xE2\x80\xA8") {  // U+2028
      out += "\\u2028";
    } else if (rune == "\xE2\x80\xA9") {  // U+2029
      out += "\\u2029";
    } else {
      out.append(rune);
    }
    i += n;
  }
  out.push_back('"');
}

Expected<void> WriteFloat(double f, std::string& out) {
  if (!std::isfinite(f)) {
    return errors::Fail("json: unsupported value: " +
                        std::string(std::isnan(f) ? "NaN" : (f > 0 ? "+Inf" : "-Inf")));
  }
  const double a = std::fabs(f);
  // Zero takes the plain form; otherwise the magnitude picks it, e.g. 123.5 stays fixed while 1e21
  // turns scientific.
  const bool exponent = a != 0 && (a < 1e-6 || a >= 1e21);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, f,
                                 exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, res.ptr);
  if (exponent) {
    // "1e-07" reads "1e-7", as the host writes it.
    const size_t n = text.size();
    // Only a two-digit negative exponent with a leading zero is trimmed: "1e-07" has n = 5 with
    // 'e', '-', '0' at 1, 2, 3, and index 3 is erased; "1e+21" and "1e-10" stay as they are.
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
      text.erase(n - 2, 1);
    }
  }
  out += text;
  return {};
}

template <class Json>
Expected<void> WriteValue(const Json& v, bool indent, int depth, std::string& out) {
  // Starts a new line indented two spaces per level, e.g. level 2 gives a newline and four spaces.
  const auto newline = [&](int level) {
    out.push_back('\n');
    out.append(static_cast<size_t>(level) * 2, ' ');
  };
  switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      out += "null";
      return {};
    case nlohmann::json::value_t::boolean:
      out += v.template get<bool>() ? "true" : "false";
      return {};
    case nlohmann::json::value_t::number_integer:
      out += std::to_string(v.template get<int64_t>());
      return {};
    case nlohmann::json::value_t::number_unsigned:
      out += std::to_string(v.template get<uint64_t>());
      return {};
    case nlohmann::json::value_t::number_float:
      return WriteFloat(v.template get<double>(), out);
    case nlohmann::json::value_t::string:
      WriteString(v.template get_ref<const std::string&>(), out);
      return {};
    case nlohmann::json::value_t::array: {
      // Empty containers close at once, so no newline appears inside [] or {} even when indenting.
      if (v.empty()) {
        out += "[]";
        return {};
      }
      out.push_back('[');
      bool first = true;
      for (const auto& element : v) {
        if (!first) out.push_back(',');
        first = false;
        if (indent) newline(depth + 1);
        // The first failing element returns at once, leaving out unfinished for Write to drop.
        if (auto r = WriteValue(element, indent, depth + 1, out); !r) return r;
      }
      if (indent) newline(depth);
      out.push_back(']');
      return {};
    }
    case nlohmann::json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return {};
      }
      out.push_back('{');
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        if (indent) newline(depth + 1);
        WriteString(it.key(), out);
        out += indent ? ": " : ":";
        if (auto r = WriteValue(it.value(), indent, depth + 1, out); !r) return r;
      }
      if (indent) newline(depth);
      out.push_back('}');
      return {};
    }
    case nlohmann::json::value_t::binary:
      break;
  }
  return errors::Fail("json: unsupported type: binary");
}

template <class Json>
Expected<std::string> Write(const Json& value, bool indent) {
  std::string out;
  // The void result's error is rewrapped into an Expected<std::string>, and the partial text is
  // discarded.
  if (auto r = WriteValue(value, indent, 0, out); !r) return errors::Fail(r.error());
  return out;
}

}  // namespace

Expected<std::string> Marshal(const nlohmann::json& value) { return Write(value, false); }
Expected<std::string> Marshal(const nlohmann::ordered_json& value) { return Write(value, false); }
Expected<std::string> MarshalIndent(const nlohmann::json& value) { return Write(value, true); }
Expected<std::string> MarshalIndent(const nlohmann::ordered_json& value) { return Write(value, true); }

}  // namespace offerdesk::common::json
