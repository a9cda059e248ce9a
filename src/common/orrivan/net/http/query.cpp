/*
 * Converts between query text and Values: QueryEscape and QueryUnescape handle one component, with
 * a space written as "+" and read back through PercentDecode. EncodeQuery joins every key and
 * value pair with "&", and ParseQuery splits raw text back into the map, skipping pairs it cannot
 * read.
 */
#include "common/orrivan/net/http/query.h"

#include <utility>

#include "common/orrivan/net/http/percent_encoding.h"

namespace offerdesk::common::http {

std::string QueryEscape(std::string_view text) {
  std::string out;
  // The input size is only a lower bound, since each escaped byte takes three characters instead
  // of one.
  out.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      AppendPercentEncoded(c, out);
    }
  }
  return out;
}

errors::Expected<std::string> QueryUnescape(std::string_view text) {
  auto decoded = PercentDecode(text, Plus::kSpace);
  if (!decoded) return errors::Fail("invalid URL escape \"" + decoded.error().Message() + "\"");
  return std::move(*decoded);
}

std::string EncodeQuery(const Values& values) {
  std::string out;
  for (const auto& [key, list] : values) {
    // The key is escaped once and reused for each of its values; a key with an empty list writes
    // nothing.
    std::string escaped_key = QueryEscape(key);
    for (const auto& value : list) {
      // The "&" goes before every pair but the first, so the output never starts or ends with one.
      if (!out.empty()) out.push_back('&');
      out += escaped_key;
      out.push_back('=');
      out += QueryEscape(value);
    }
  }
  return out;
}

Values ParseQuery(std::string_view raw_query) {
  Values values;
  while (!raw_query.empty()) {
    size_t amp = raw_query.find('&');
    std::string_view pair = raw_query.substr(0, amp);
    raw_query = amp == std::string_view::npos ? std::string_view() : raw_query.substr(amp + 1);
    // Empty pairs from "a=1&&b=2" or a trailing "&" are dropped, as is any pair containing ";".
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    // A pair without "=" keeps its key with an empty value: "flag" gives flag: [""].
    std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    auto k = QueryUnescape(key);
    auto v = QueryUnescape(value);
    // A bad escape in either half drops the whole pair, so a key is never stored without its
    // value.
    if (!k || !v) continue;
    values[*k].push_back(*v);
  }
  return values;
}

}  // namespace offerdesk::common::http
