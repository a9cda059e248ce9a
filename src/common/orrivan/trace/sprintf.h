#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/args.h>
#include <fmt/printf.h>

#include "common/helpers/quote.h"
#include "common/orrivan/trace/value_text.h"

namespace offerdesk::common::trace {

namespace detail {

// One conversion of a printf format, in argument order.
enum class Verb {
  kText,    // %s and %v: the value's default text form
  kQuoted,  // %q: the text in double quotes with escapes
  kOther,   // %d, %x, %.0f, ... : the value as it is; also a '*' width or precision
};

// The format rewritten for fmt's printf (%v and %q become %s) and the verbs in argument order.
struct ParsedFormat {
  std::string format;
  std::vector<Verb> verbs;
};
ParsedFormat parseFormat(std::string_view format);

// What a format that does not fit its values becomes: the format as it stands, then the values'
// default forms, each after a blank. Nothing is lost and nothing throws.
std::string unfilled(std::string_view format, const std::vector<std::string>& values);

template <class T>
void pushArg(fmt::dynamic_format_arg_store<fmt::printf_context>& store, Verb verb, const T& value) {
  using V = std::remove_cvref_t<T>;
  if (verb == Verb::kQuoted) {
    store.push_back(helpers::Quote(ToValueText(value).text));
  } else if (verb == Verb::kText) {
    // fmt's printf rejects %s for numbers; the default form is what %s and %v mean here.
    store.push_back(ToValueText(value).text);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    store.push_back(std::string(std::string_view(value)));
  } else if constexpr (std::is_same_v<V, errors::Error>) {
    store.push_back(value.Message());
  } else if constexpr (std::is_arithmetic_v<V>) {
    store.push_back(value);
  } else {
    store.push_back(ToValueText(value).text);
  }
}

}  // namespace detail

// Fills a printf-style format with values (type-safe, through fmt). Beyond fmt's verbs, %v is a
// value's default form and %q a double-quoted text. A format that does not fit its values
// (a missing value, %d for a text) never throws: the format is kept and the values follow it.
template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  const detail::ParsedFormat parsed = detail::parseFormat(format);
  fmt::dynamic_format_arg_store<fmt::printf_context> store;
  std::size_t index = 0;
  auto verbAt = [&parsed](std::size_t i) {
    return i < parsed.verbs.size() ? parsed.verbs[i] : detail::Verb::kOther;
  };
  (detail::pushArg(store, verbAt(index++), args), ...);
  (void)verbAt;  // unused when there are no values
  try {
    return fmt::vsprintf(fmt::string_view(parsed.format), store);
  } catch (const fmt::format_error&) {
    return detail::unfilled(format, {ToValueText(args).text...});
  }
}

}  // namespace offerdesk::common::trace
