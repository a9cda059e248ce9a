#include "common/orrivan/terminal/color.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <fmt/format.h>
#include <re2/re2.h>

#include "common/helpers/environment.h"
#include "common/orrivan/terminal/is_terminal.h"

namespace offerdesk::common::terminal {

namespace {

// Which colouring function is current: the escape wrapper or the identity. Constant-initialised
// to "off": colours come on only once the program has decided (InitColorSupport).
std::atomic<bool> colorizeWithEscapes{false};

struct PreferenceSlot {
  std::mutex mu;
  std::string preference;
};

PreferenceSlot& preferenceSlot() {
  static PreferenceSlot slot;
  return slot;
}

std::string colorize(std::string_view message, Color color, int bold) {
  if (!colorizeWithEscapes.load(std::memory_order_relaxed)) return std::string(message);
  return fmt::format("\33[{};{}m{}\33[0m", bold, color, message);
}

const RE2& decolorizePattern() {
  static const RE2 pattern(R"(\x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K])");
  return pattern;
}

}  // namespace

std::string UserAskedForColors() {
  auto& slot = preferenceSlot();
  std::lock_guard lock(slot.mu);
  return slot.preference;
}

void SetUserAskedForColors(std::string preference) {
  auto& slot = preferenceSlot();
  std::lock_guard lock(slot.mu);
  slot.preference = std::move(preference);
}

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

void InitColorSupport() { colorizeWithEscapes.store(ColorsEnabled(), std::memory_order_relaxed); }

std::string ColorizeBold(std::string_view message, Color color) { return colorize(message, color, 1); }

std::string Decolorize(std::string_view text) {
  std::string out(text);
  if (out.find('\x1B') == std::string::npos) return out;
  RE2::GlobalReplace(&out, decolorizePattern(), "");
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
