#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::trace {

namespace detail {
// A text is anything that converts to std::string_view, or a char.
template <class T>
inline constexpr bool isText =
    std::is_convertible_v<const T&, std::string_view> || std::is_same_v<std::remove_cvref_t<T>, char>;

// Appends a value's default text form: a text as it is, an exception's what(), anything else
// as fmt's "{}" shows it (bool as "true" or "false", an errors::Error as its message).
template <class T>
void appendText(std::string& record, const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    record += std::string_view(value);
  } else if constexpr (std::derived_from<std::remove_cvref_t<T>, std::exception>) {
    record += value.what();
  } else {
    fmt::format_to(std::back_inserter(record), "{}", value);
  }
}

// Print's step for one value: a blank first when neither it nor the value before is a text.
template <class T>
void appendPrinted(std::string& record, bool& previous_is_text, const T& value) {
  if (!previous_is_text && !isText<T>) record.push_back(' ');
  appendText(record, value);
  previous_is_text = isText<T>;
}
}  // namespace detail

// What every trace logger offers. Each call writes one record; a record gets a line feed at its
// end unless it already ends with one.
class Printer {
 public:
  virtual ~Printer() = default;

  // The values' default text forms side by side, with a blank only between two neighbours that
  // are both not texts (a text is anything that converts to std::string_view, or a char).
  template <class... Args>
  void Print(const Args&... values) {
    if (!Enabled()) return;
    std::string record;
    [[maybe_unused]] bool previous_is_text = true;  // no blank before the first value
    (detail::appendPrinted(record, previous_is_text, values), ...);
    Output(record);
  }
  // An fmt format filled with the values; the format is checked when it is compiled.
  template <class... Args>
  void Printf(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled()) Output(fmt::format(format, std::forward<Args>(args)...));
  }
  // The values' default text forms separated by single blanks, then a line feed.
  template <class... Args>
  void Println(const Args&... values) {
    if (!Enabled()) return;
    std::string record;
    std::string_view separator;
    ((record += separator, detail::appendText(record, values), separator = " "), ...);
    record.push_back('\n');
    Output(record);
  }

  // False when the printer throws its records away, so that callers can skip building them.
  virtual bool Enabled() const = 0;
  // Writes one finished record.
  virtual void Output(std::string_view record) = 0;
  // Writes one finished record, the part of `record` from `from` on, handing the text over: a
  // logger may keep it and write it while the caller goes on; records after it still come after.
  virtual void HandOver(std::string record, std::size_t from) {
    Output(std::string_view(record).substr(std::min(from, record.size())));
  }
};

// The logger in place while tracing is off: it writes nothing.
class NullLogger : public Printer {
 public:
  bool Enabled() const override { return false; }
  void Output(std::string_view) override {}
};

}  // namespace offerdesk::common::trace
