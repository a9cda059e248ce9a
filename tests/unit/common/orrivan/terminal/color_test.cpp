/*
 * Checks how the colour choice is made and how coloured text is produced and stripped. Three
 * sources decide the choice in order: the ORRIVAN_COLOR environment variable, the stored user
 * preference, then whether standard output is a terminal. The role functions wrap text in bold
 * escape sequences only while colours are on, and InitColorSupport fixes that choice until it is
 * called again. Decolorize is checked against a regular expression, on hand-picked edge cases and
 * on random text. Tests that touch the environment or the stored preference save it first and put
 * it back afterwards.
 */
#include "common/orrivan/terminal/color.h"
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "common/orrivan/terminal/is_terminal.h"
#include "support/scoped_env.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::common::terminal {
namespace {

using offerdesk::testing::ScopedColors;
using offerdesk::testing::ScopedEnv;

// Only the exact lowercase words "true" and "false" count as a preference. For example, {"TRUE",
// "false", true} ignores the environment, so the configured "false" decides and the result is
// false.
TEST(ColorDecisionTest, EnvironmentThenConfigurationThenTerminal) {
  struct Case {
    std::string environment;
    std::string configured;
    bool terminal;
    bool want;
  };
  const std::vector<Case> cases = {
      // Nothing set: the terminal test decides.
      {"", "", true, true},
      {"", "", false, false},
      // The configuration decides when the environment says nothing.
      {"", "true", false, true},
      {"", "false", true, false},
      // The environment wins over the configuration and the terminal, both ways.
      {"false", "true", true, false},
      {"false", "", true, false},
      {"true", "false", false, true},
      {"true", "", false, true},
      // Exact and case-sensitive: anything else is no preference.
      {"TRUE", "", false, false},
      {"TRUE", "false", true, false},
      {"1", "true", false, true},
      {"FALSE", "", true, true},
      {"", "TRUE", false, false},
      {"", "False", true, true},
      {"yes", "no", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideColors(c.environment, c.configured, c.terminal), c.want)
        << "environment '" << c.environment << "', configured '" << c.configured << "', terminal "
        << c.terminal;
  }
}

// This is the stateful version of DecideColors. Each case changes the environment and the
// preference and calls ColorsEnabled with no InitColorSupport in between, so ColorsEnabled must
// read both at the time of the call.
TEST(ColorDecisionTest, ColorsEnabledReadsTheEnvironmentAndTheStoredPreference) {
  const std::string saved = UserAskedForColors();
  struct Case {
    const char* environment;  // nullptr: unset
    std::string configured;
    bool want;
  };
  // Cases with no exact preference anywhere, such as {"True", "", terminal}, fall back to whether
  // descriptor 1 is a terminal. That is computed once here so the expectation matches the run's
  // own stdout.
  const bool terminal = isTerminal(1);
  const std::vector<Case> cases = {
      {"false", "true", false}, {"true", "false", true}, {"TRUE", "false", false}, {"1", "true", true},
      {"", "false", false},     {nullptr, "true", true}, {nullptr, "", terminal},  {"True", "", terminal},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so each case's Set or Unset belongs to that iteration's ScopedEnv.
    ScopedEnv env;
    if (c.environment) {
      env.Set("ORRIVAN_COLOR", c.environment);
    } else {
      env.Unset("ORRIVAN_COLOR");
    }
    SetUserAskedForColors(c.configured);
    EXPECT_EQ(ColorsEnabled(), c.want) << "environment '" << (c.environment ? c.environment : "<unset>")
                                       << "', configured '" << c.configured << "'";
  }
  // Puts the stored preference back so later tests start from the process's own setting.
  SetUserAskedForColors(saved);
  EXPECT_EQ(TerminalSupportsColors(), terminal);
}

// Each role yields ESC "[1;" code "m", then the text, then ESC "[0m". The text "a %s b" comes
// through unchanged, so the role functions do not treat their input as a format.
TEST(ColorRolesTest, EachRoleIsBoldWithItsCode) {
  using Role = std::string (*)(std::string_view);
  struct Case {
    const char* name;
    Role role;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"HeaderColor", HeaderColor, "38"},
      {"CommandColor", CommandColor, "33"},
      {"FailureColor", FailureColor, "31"},
      {"SuccessColor", SuccessColor, "32"},
      {"EntityNameColor", EntityNameColor, "36"},
      {"PromptColor", PromptColor, "36"},
      {"TableContentHeaderColor", TableContentHeaderColor, "36"},
      {"WarningColor", WarningColor, "35"},
  };
  {
    ScopedColors on(true);
    for (const auto& c : cases) {
      EXPECT_EQ(c.role("a %s b"), std::string("\x1B[1;") + c.code + "ma %s b\x1B[0m") << c.name;
    }
    EXPECT_EQ(SuccessColor("OK"), "\x1B[1;32mOK\x1B[0m");
    // ColorizeBold takes the numeric code directly: 7 gives "\x1B[1;7mx\x1B[0m".
    EXPECT_EQ(ColorizeBold("x", 7), "\x1B[1;7mx\x1B[0m");
  }
  {
    ScopedColors off(false);
    for (const auto& c : cases) EXPECT_EQ(c.role("a %s b"), "a %s b") << c.name;
    EXPECT_EQ(ColorizeBold("x", 7), "x");
  }
}

// Shows that the role functions follow the choice cached by InitColorSupport, not the live
// preference.
TEST(ColorRolesTest, InitColorSupportFollowsTheConfiguredPreference) {
  ScopedEnv env;
  // Unset so that the environment cannot override the configured preference this test changes.
  env.Unset("ORRIVAN_COLOR");
  const std::string saved = UserAskedForColors();
  SetUserAskedForColors("true");
  InitColorSupport();
  EXPECT_EQ(EntityNameColor("b"), "\x1B[1;36mb\x1B[0m");
  SetUserAskedForColors("false");
  // The preference is now "false" but InitColorSupport has not run again, so the role still
  // colours.
  EXPECT_EQ(EntityNameColor("b"), "\x1B[1;36mb\x1B[0m") << "the choice holds until the next InitColorSupport";
  InitColorSupport();
  EXPECT_EQ(EntityNameColor("b"), "b");
  // Restores the preference and re-initialises so later tests see the process's original
  // colouring.
  SetUserAskedForColors(saved);
  InitColorSupport();
}

// A removable sequence is ESC "[", then optionally one or two digits with an optional second group
// of one or two after ";", then "m", "K" or "|". "\x1B[38;5;200m" has three groups and "\x1B[123m"
// has three digits, so both are left as they are.
TEST(DecolorizeTest, RemovesShortSequencesAndKeepsLongOnes) {
  struct Case {
    std::string in;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\x1B[1;36mmy-broker\x1B[0m", "my-broker"},
      {"a\x1B[Kb\x1B[mc", "abc"},
      {"\x1B[1m\x1B[31mred\x1B[0m", "red"},
      {"\x1B[1|x", "x"},
      {"\x1B[38;5;200mpink\x1B[0m", "\x1B[38;5;200mpink"},
      {"\x1B[123mx", "\x1B[123mx"},
      {"\x1B[1;36", "\x1B[1;36"},
      {"[1;36m no escape byte", "[1;36m no escape byte"},
      {"", ""},
  };
  // PrintToString shows the escape bytes readably in a failure message.
  for (const auto& c : cases) EXPECT_EQ(Decolorize(c.in), c.want) << ::testing::PrintToString(c.in);
}

// The name contains "%d" and "%" to show that neither colouring nor stripping treats text as a
// format.
TEST(DecolorizeTest, UndoesEveryRoleWhileColoursAreOn) {
  ScopedColors on(true);
  const std::string name = "caf\xC3\xA9 %d 100%";
  EXPECT_EQ(Decolorize(EntityNameColor(name) + " and " + CommandColor("orrivan login")),
            name + " and orrivan login");
}

// The colour scanner equals the pattern it stands in for, on edge cases and on generated text.
TEST(DecolorizeTest, EqualsTheColourPattern) {
  // Inside the character class "|" is literal, which is why "\x1B[1|" counts as a sequence.
  const RE2 pattern(R"(\x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K])");
  ASSERT_TRUE(pattern.ok());
  // Takes the text by value because GlobalReplace edits its argument in place.
  const auto withPattern = [&](std::string text) {
    RE2::GlobalReplace(&text, pattern, "");
    return text;
  };
  const std::vector<std::string> edges = {"",
                                          "\x1B",
                                          "\x1B[",
                                          "\x1B[m",
                                          "\x1B[K",
                                          "\x1B[|",
                                          "\x1B[1m",
                                          "\x1B[12m",
                                          "\x1B[123m",
                                          "\x1B[1;2m",
                                          "\x1B[12;34K",
                                          "\x1B[1;m",
                                          "\x1B[;1m",
                                          "\x1B[;m",
                                          "\x1B[1;2;3m",
                                          "\x1B[1;234m",
                                          "\x1B\x1B[0m",
                                          "\x1B[\x1B[0m",
                                          "\x1B[0",
                                          "\x1B[0;",
                                          "\x1B[0M",
                                          "a\x1B[0mb\x1B[1;31mc",
                                          "\x1B[38;5;1m",
                                          "\x1B[0m\x1B[0m"};
  for (const auto& text : edges)
    EXPECT_EQ(Decolorize(text), withPattern(text)) << ::testing::PrintToString(text);

  // The pieces produce near misses: digit runs of one, two and three, ";", the terminators "m",
  // "K" and "|", the non-terminator "M", a multibyte character and a newline.
  const std::vector<std::string> pieces = {"\x1B", "[", "0", "12", "345", ";", "m",
                                           "K",    "|", "x", "é",  "\n",  "M"};
  // A fixed seed makes any failing text reproducible.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Each text is 0 to 16 pieces long, so it may be empty.
  std::uniform_int_distribution<int> length(0, 16);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    // ASSERT stops at the first mismatch instead of reporting up to 20000 failures.
    ASSERT_EQ(Decolorize(text), withPattern(text)) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace offerdesk::common::terminal
