#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/trace/sprintf.h"
#include "common/orrivan/trace/value_text.h"

namespace offerdesk::common::trace {

namespace detail {
// Print's record: texts side by side, a blank only between two neighbours that are both not texts.
std::string joinPrint(const std::vector<ValueText>& values);
// Println's record: the values separated by single blanks, then a line feed.
std::string joinPrintln(const std::vector<ValueText>& values);
}  // namespace detail

// What every trace logger offers. Each call writes one record; a record gets a line feed at its
// end unless it already ends with one.
class Printer {
 public:
  virtual ~Printer() = default;

  // The values' default text forms side by side (see detail::joinPrint).
  template <class... Args>
  void Print(const Args&... values) {
    if (Enabled()) Output(detail::joinPrint({ToValueText(values)...}));
  }
  // A printf-style format filled with the values.
  template <class... Args>
  void Printf(std::string_view format, const Args&... values) {
    if (Enabled()) Output(Sprintf(format, values...));
  }
  // The values' default text forms separated by blanks.
  template <class... Args>
  void Println(const Args&... values) {
    if (Enabled()) Output(detail::joinPrintln({ToValueText(values)...}));
  }

  // False when the printer throws its records away, so that callers can skip building them.
  virtual bool Enabled() const = 0;
  // Writes one finished record.
  virtual void Output(std::string_view record) = 0;
};

// Something that holds a resource until it is closed.
class Closer {
 public:
  virtual ~Closer() = default;
  virtual errors::Expected<void> Close() = 0;
};

// A trace logger that can be closed when the command run ends.
class PrinterCloser : public Printer, public Closer {};

// The logger in place while tracing is off: it writes nothing and has nothing to close.
class NullLogger : public Printer {
 public:
  bool Enabled() const override { return false; }
  void Output(std::string_view) override {}
};

}  // namespace offerdesk::common::trace
