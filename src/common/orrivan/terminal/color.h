#pragma once

#include <string>
#include <string_view>

namespace offerdesk::common::terminal {

// An SGR colour code.
using Color = unsigned int;

// The environment variable whose value "true" or "false" wins over the configured preference.
inline constexpr std::string_view kColorEnvironmentVariable = "ORRIVAN_COLOR";

// The colour preference from the core configuration, stored by the run's set-up: "true" and
// "false" are preferences, anything else (the empty text included) is none. Empty at start.
std::string UserAskedForColors();
void SetUserAskedForColors(std::string preference);

// Whether standard output was a terminal when the program started.
bool TerminalSupportsColors();

// The colour rule, exact and case-sensitive: the environment's "false" or "true" decides, then
// the configured "false" or "true", then whether output is a terminal.
bool DecideColors(std::string_view environment, std::string_view configured, bool terminal);

// The rule over ORRIVAN_COLOR, UserAskedForColors() and TerminalSupportsColors().
bool ColorsEnabled();

// Turns colouring on or off for the whole process from ColorsEnabled(). The process entry calls
// it once at start-up (until then colours are off), and the run's set-up again once the
// configured preference is known.
void InitColorSupport();

// Whether colours are on now: the colouring functions below add their sequences.
bool ColorsOn();

// The message between "ESC[1;<color>m" and "ESC[0m" while colours are on, unchanged otherwise.
std::string ColorizeBold(std::string_view message, Color color);

// The text with every colour sequence ESC[m, ESC[<n>m, ESC[<n>;<m>m (n, m of one or two digits,
// the final letter m, K or |) removed; longer parameter lists stay.
std::string Decolorize(std::string_view text);

// Role colours, all bold.
std::string HeaderColor(std::string_view message);              // 38: table headings, trace labels
std::string CommandColor(std::string_view message);             // 33: command hints
std::string FailureColor(std::string_view message);             // 31: "FAILED"
std::string SuccessColor(std::string_view message);             // 32: "OK"
std::string EntityNameColor(std::string_view message);          // 36: names inside messages
std::string PromptColor(std::string_view message);              // 36: prompts and ">"
std::string TableContentHeaderColor(std::string_view message);  // 36: a table row's first cell
std::string WarningColor(std::string_view message);             // 35: warnings

}  // namespace offerdesk::common::terminal
