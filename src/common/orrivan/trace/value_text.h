#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::trace {

// The default text form of one value, as the trace's Print and the %v verb show it. `is_text`
// tells texts from other values, because Print puts a blank only between two values of which
// neither is a text.
struct ValueText {
  std::string text;
  bool is_text = false;
};

template <class T>
ValueText ToValueText(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, char>) {
    return {std::string(1, value), true};
  } else if constexpr (std::is_same_v<V, bool>) {
    return {value ? "true" : "false", false};
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return {std::string(std::string_view(value)), true};
  } else if constexpr (std::is_arithmetic_v<V>) {
    return {fmt::format("{}", value), false};
  } else if constexpr (std::is_same_v<V, errors::Error>) {
    return {value.Message(), false};
  } else if constexpr (std::derived_from<V, std::exception>) {
    return {value.what(), false};
  } else {
    static_assert(fmt::is_formattable<V>::value, "no default text form for this type");
    return {fmt::format("{}", value), false};
  }
}

}  // namespace offerdesk::common::trace
