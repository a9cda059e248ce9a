#include "common/orrivan/terminal/color.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "common/helpers/environment.h"
#include "common/orrivan/terminal/is_terminal.h"

namespace offerdesk::common::terminal {

namespace {

// Which colouring function is current: the escape wrapper or the identity. Constant-initialised
// to "off": colours come on only once the program has decided (InitColorSupport). Like the
// preference below, set before the command runs and read afterwards, on the program's one
// thread.
constinit bool colorizeWithEscapes = false;

std::string& preferenceSlot() {
  static std::string preference;
  return preference;
}

std::string colorize(std::string_view message, Color color, int bold) {
  if (!colorizeWithEscapes) return std::string(message);
  return fmt::format("\33[{};{}m{}\33[0m", bold, color, message);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the colour sequence at `text`'s start, 0 when there is none: ESC "[", then
// nothing, one or two digits, or one or two digits, ";" and one or two digits, then "m", "K" or
// "|". The middle can only be the whole run of digits and ";" that follows the "[", because the
// final character is neither.
std::size_t colorSequenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1B' || text[1] != '[') return 0;
  std::size_t end = 2;
  while (end < text.size() && (isDigit(text[end]) || text[end] == ';')) ++end;
  if (end == text.size() || (text[end] != 'm' && text[end] != 'K' && text[end] != '|')) return 0;
  const std::string_view middle = text.substr(2, end - 2);
  const auto digits = [](std::string_view run) {
    return !run.empty() && run.size() <= 2 && std::all_of(run.begin(), run.end(), isDigit);
  };
  const std::size_t semicolon = middle.find(';');
  const bool wellFormed =
      middle.empty() || (semicolon == std::string_view::npos
                             ? digits(middle)
                             : digits(middle.substr(0, semicolon)) && digits(middle.substr(semicolon + 1)));
  return wellFormed ? end + 1 : 0;
}

}  // namespace

std::string UserAskedForColors() { return preferenceSlot(); }

void SetUserAskedForColors(std::string preference) { preferenceSlot() = std::move(preference); }

bool TerminalSupportsColors() {
  static const bool supported = isTerminal(1);
  return supported;
}

bool DecideColors(std::string_view environment, std::string_view configured, bool terminal) {
  const bool userEnabledColors = configured == "true" || environment == "true";
  bool userDidNotDisableColor = true;
  if (environment == "false") {
    userDidNotDisableColor = false;
  } else if (configured == "false") {
    userDidNotDisableColor = environment == "true";
  }
  return userDidNotDisableColor && (userEnabledColors || terminal);
}

bool ColorsEnabled() {
  return DecideColors(helpers::Getenv(kColorEnvironmentVariable), UserAskedForColors(),
                      TerminalSupportsColors());
}

void InitColorSupport() { colorizeWithEscapes = ColorsEnabled(); }

bool ColorsOn() { return colorizeWithEscapes; }

std::string ColorizeBold(std::string_view message, Color color) { return colorize(message, color, 1); }

std::string Decolorize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t escape = text.find('\x1B');
    out.append(text.substr(0, escape));
    if (escape == std::string_view::npos) break;
    text.remove_prefix(escape);
    const std::size_t length = colorSequenceLength(text);
    if (length == 0) out.push_back(text.front());  // an escape that starts no colour sequence stays
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

std::string HeaderColor(std::string_view message) { return ColorizeBold(message, 38); }
std::string CommandColor(std::string_view message) { return ColorizeBold(message, 33); }
std::string FailureColor(std::string_view message) { return ColorizeBold(message, 31); }
std::string SuccessColor(std::string_view message) { return ColorizeBold(message, 32); }
std::string EntityNameColor(std::string_view message) { return ColorizeBold(message, 36); }
std::string PromptColor(std::string_view message) { return ColorizeBold(message, 36); }
std::string TableContentHeaderColor(std::string_view message) { return ColorizeBold(message, 36); }
std::string WarningColor(std::string_view message) { return ColorizeBold(message, 35); }

}  // namespace offerdesk::common::terminal
