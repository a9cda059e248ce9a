/*
 * Rewrites a printf-style format into one fmt's printf accepts and records, for each argument
 * index, what kind of conversion consumes it. parseFormat copies the format character by
 * character, passes "%%" through and, at each conversion, reads an optional "N$" position, flags,
 * a '*' width, a precision, length modifiers and the verb. %v and %q are written out as %s and
 * noted as text or quoted, so Sprintf can turn those values into strings before fmt sees them.
 * unfilled builds the fallback text used when fmt rejects the result.
 */
#include "common/orrivan/trace/sprintf.h"

#include <cctype>

namespace offerdesk::common::trace::detail {

namespace {

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLengthModifier(char c) { return c == 'h' || c == 'l' || c == 'j' || c == 'z' || c == 't' || c == 'L'; }

// Any index that no conversion has named yet is filled with kOther. For example, "%3$s" alone
// marks indices 0 and 1 as kOther and index 2 as kText.
void setVerb(std::vector<Verb>& verbs, std::size_t index, Verb verb) {
  if (verbs.size() <= index) verbs.resize(index + 1, Verb::kOther);
  verbs[index] = verb;
}

}  // namespace

ParsedFormat parseFormat(std::string_view format) {
  ParsedFormat parsed;
  parsed.format.reserve(format.size());
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i++];
    parsed.format.push_back(c);
    if (c != '%') continue;
    if (i < format.size() && format[i] == '%') {
      parsed.format.push_back(format[i++]);
      continue;
    }
    // An explicit argument position: "%2$s".
    std::size_t j = i;
    std::size_t position = 0;
    while (j < format.size() && isDigit(format[j])) position = position * 10 + (format[j++] - '0');
    std::size_t arg = next_arg;
    // "%2$s" gives position 2 and argument index 1. The "2$" is copied unchanged, so fmt sees the
    // same position.
    if (j > i && j < format.size() && format[j] == '$' && position > 0) {
      arg = position - 1;
      parsed.format.append(format.substr(i, j + 1 - i));
      i = j + 1;
    }
    while (i < format.size() && isFlag(format[i])) parsed.format.push_back(format[i++]);
    // A '*' width takes its own argument ahead of the value, so `arg` moves on to the next one.
    if (i < format.size() && format[i] == '*') {
      setVerb(parsed.verbs, arg++, Verb::kOther);
      parsed.format.push_back(format[i++]);
    }
    while (i < format.size() && isDigit(format[i])) parsed.format.push_back(format[i++]);
    if (i < format.size() && format[i] == '.') {
      parsed.format.push_back(format[i++]);
      if (i < format.size() && format[i] == '*') {
        setVerb(parsed.verbs, arg++, Verb::kOther);
        parsed.format.push_back(format[i++]);
      }
      while (i < format.size() && isDigit(format[i])) parsed.format.push_back(format[i++]);
    }
    while (i < format.size() && isLengthModifier(format[i])) parsed.format.push_back(format[i++]);
    // The characters of an incomplete conversion are already copied, so fmt sees them as written.
    if (i >= format.size()) break;  // a dangling '%': fmt reports it and the caller falls back
    const char verb = format[i++];
    Verb kind = Verb::kOther;
    if (verb == 's' || verb == 'v') kind = Verb::kText;
    if (verb == 'q') kind = Verb::kQuoted;
    // The recorded kind, not the rewritten 's', decides how the value is pushed.
    parsed.format.push_back(kind == Verb::kOther ? verb : 's');
    setVerb(parsed.verbs, arg, kind);
    // Conversions after a positional one go on from the index after it, as printf counts them.
    next_arg = arg + 1;
  }
  return parsed;
}

std::string unfilled(std::string_view format, const std::vector<std::string>& values) {
  std::string out(format);
  for (const auto& value : values) {
    out.push_back(' ');
    out += value;
  }
  return out;
}

}  // namespace offerdesk::common::trace::detail
