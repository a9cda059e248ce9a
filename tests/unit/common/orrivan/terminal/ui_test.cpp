/*
 * Tests the terminal UI that NewUI builds over in-memory streams: the text each method writes,
 * when colours are added and which stream gets it. Say, Warn and Prompt read their first argument
 * as a format only when values follow it. Failed and FailWithUsage write and trace a message, then
 * throw a quiet Failure with exit status 1. Ask, Confirm and AskForPassword write their questions
 * to standard output, not to the UI's own stream, and each reads one line of input. AskForPassword
 * works through an InputEcho that the factory given to NewUI supplies. ScopedColors sets whether
 * colours are on for the span of each block.
 */
#include "common/orrivan/terminal/ui.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/errors/failure.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/trace/logger.h"
#include "support/captured_trace.h"
#include "support/temp_dir.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::common::terminal {
namespace {

using offerdesk::testing::CapturedTrace;
using offerdesk::testing::ScopedColors;

// A UI over an in-memory input and output.
struct Console {
  // The members are built in declaration order, so in and out exist before NewUI receives
  // references to them.
  explicit Console(const std::string& input = "", InputEchoFactory echo = {})
      : in(input), ui(NewUI(in, out, std::move(echo))) {}
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<UI> ui;
};

// Each block sets the colour switch before it makes its Console, so the switch is in force both
// when the UI is built and when it writes.
TEST(UITest, OkIsTheWordInTheSuccessColour) {
  {
    ScopedColors on(true);
    Console console;
    console.ui->Ok();
    EXPECT_EQ(console.out.str(), "\x1B[1;32mOK\x1B[0m\n");
  }
  {
    ScopedColors off(false);
    Console console;
    console.ui->Ok();
    EXPECT_EQ(console.out.str(), "OK\n");
  }
}

TEST(UITest, MessagesPrintLiterallyWithoutValuesAndAsFormatsWithThem) {
  ScopedColors on(true);
  struct Case {
    const char* name;
    void (*write)(UI&);
    std::string want;
  };
  // "Say without values" shows that a lone message is never parsed as a format, so its percent
  // sign, %s and braces come through unchanged. In the Warn case the value "100% {}" is inserted
  // as text and is not formatted again.
  const std::vector<Case> cases = {
      {"Say without values", [](UI& ui) { ui.Say("100% done, %s and {} stay"); },
       "100% done, %s and {} stay\n"},
      {"Say with values", [](UI& ui) { ui.Say("{} of {}", "2", 3); }, "2 of 3\n"},
      {"Say empty", [](UI& ui) { ui.Say(""); }, "\n"},
      {"Warn keeps a percent sign and braces in a value", [](UI& ui) { ui.Warn("x {}", "100% {}"); },
       "\x1B[1;35mx 100% {}\x1B[0m\n"},
      {"Warn without values", [](UI& ui) { ui.Warn("disk at 90%"); }, "\x1B[1;35mdisk at 90%\x1B[0m\n"},
      {"Prompt", [](UI& ui) { ui.Prompt("Name {}:", 1); }, "\x1B[1;36mName 1:\x1B[0m\n"},
      {"an error value shows its message", [](UI& ui) { ui.Say("Error: {}", errors::Error("bad file")); },
       "Error: bad file\n"},
  };
  for (const auto& c : cases) {
    Console console;
    c.write(*console.ui);
    EXPECT_EQ(console.out.str(), c.want) << c.name;
  }
}

TEST(UITest, FailedPrintsTracesAndRaisesTheQuietFailure) {
  ScopedColors off(false);
  CapturedTrace trace;
  Console console;
  try {
    // Failed must throw; if it returns, the next line fails the test.
    console.ui->Failed("x {}", "y");
    FAIL() << "Failed returned";
  } catch (const errors::Failure& failure) {
    // The exception is quiet: PrintsText is false, so the stream gets the written message and
    // never this text.
    EXPECT_EQ(failure.Text(), "This shouldn't print anything");
    EXPECT_FALSE(failure.PrintsText());
    EXPECT_EQ(failure.ExitStatus(), 1);
  }
  // The stream gets FAILED, the message and a blank line. The trace gets the first two lines but
  // not the blank one.
  EXPECT_EQ(console.out.str(), "FAILED\nx y\n\n");
  EXPECT_EQ(trace.Records(), "FAILED\nx y\n");
}

TEST(UITest, FailedTracesItsMessageWithoutColours) {
  ScopedColors on(true);
  CapturedTrace trace;
  Console console;
  // EntityNameColor colours the name inside the message on the stream, while the trace gets the
  // same words with every colour removed.
  EXPECT_THROW(console.ui->Failed("Service broker {} not found", EntityNameColor("b1")), errors::Failure);
  EXPECT_EQ(console.out.str(), "\x1B[1;31mFAILED\x1B[0m\nService broker \x1B[1;36mb1\x1B[0m not found\n\n");
  EXPECT_EQ(trace.Records(), "FAILED\nService broker b1 not found\n");
}

TEST(UITest, FailWithUsagePrintsTheHelpAndRaisesTheQuietFailure) {
  ScopedColors off(false);
  // The help printer is a process-wide setting. ADD_FAILURE is used below rather than FAIL so that
  // the test keeps running and reaches the reset to nullptr, which stops later tests from
  // inheriting this printer.
  SetCommandHelpPrinter(
      [](const std::string& name, std::ostream& out) { out << "NAME:\n   " << name << " - does things\n"; });
  Console console;
  try {
    console.ui->FailWithUsage("service-broker-create");
    ADD_FAILURE() << "FailWithUsage returned";
  } catch (const errors::Failure& failure) {
    EXPECT_EQ(failure.Text(), errors::kQuietFailureText);
    EXPECT_FALSE(failure.PrintsText());
    EXPECT_EQ(failure.ExitStatus(), 1);
  }
  SetCommandHelpPrinter(nullptr);
  EXPECT_EQ(console.out.str(),
            "FAILED\nIncorrect Usage.\n\nNAME:\n   service-broker-create - does things\n\n");
}

TEST(UITest, AskWritesTheQuestionToStandardOutputAndReadsOneLine) {
  ScopedColors off(false);
  // The input holds a line padded with blanks and ending in CR LF, then a second line, then a tail
  // with no line feed.
  Console console("  my answer \r\nsecond\npartial");
  ::testing::internal::CaptureStdout();
  // Each Ask writes a line feed, the question and the prompt sign, then returns the line with its
  // blanks and carriage return trimmed.
  const std::string first = console.ui->Ask("Name {}?", "of broker");
  const std::string second = console.ui->Ask("Again");
  const std::string third = console.ui->Ask("Last");
  const std::string after_end = console.ui->Ask("After the end");
  const std::string questions = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(first, "my answer");
  EXPECT_EQ(second, "second") << "input beyond the first line stays for the next question";
  // "partial" reaches the end of input without a line feed, so it gives an empty answer. Every Ask
  // after the end also gives an empty answer.
  EXPECT_EQ(third, "") << "a line cut off by the end of input is no answer";
  EXPECT_EQ(after_end, "");
  // A question the input ends before a line feed ends its line itself.
  EXPECT_EQ(questions, "\nName of broker?> \nAgain> \nLast> \n\nAfter the end> \n");
  EXPECT_EQ(console.out.str(), "") << "questions never go to the UI's own stream";
}

TEST(UITest, AskColoursThePromptSign) {
  ScopedColors on(true);
  Console console("ok\n");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(console.ui->Ask("Sure?"), "ok");
  // With colours on, only the prompt sign is coloured; the question and the blank after it stay
  // plain.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nSure?\x1B[1;36m>\x1B[0m ");
}

TEST(UITest, ConfirmIsTrueOnlyForYes) {
  ScopedColors off(false);
  struct Case {
    std::string input;
    bool want;
    std::string question_end;  // what follows the prompt sign: a line feed when the input gave none
  };
  // Worked case: "  YES \t\r\n" is trimmed to YES and matched without regard to case, so it
  // confirms. "ye" and "yes please" give false. "yes" with no line feed is no answer at all, so it
  // gives false and the question gets its own line feed.
  const std::vector<Case> cases = {
      {"y\n", true, ""},   {"Y\n", true, ""},   {"yes\n", true, ""},         {"  YES \t\r\n", true, ""},
      {"yEs\n", true, ""}, {"ye\n", false, ""}, {"yes please\n", false, ""}, {"n\n", false, ""},
      {"no\n", false, ""}, {"\n", false, ""},   {"", false, "\n"},           {"yes", false, "\n"},
  };
  for (const auto& c : cases) {
    Console console(c.input);
    ::testing::internal::CaptureStdout();
    const bool got = console.ui->Confirm("Really delete {}? (yes/no) ", "b1");
    const std::string question = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.want) << ::testing::PrintToString(c.input);
    EXPECT_EQ(question, "\nReally delete b1? (yes/no) > " + c.question_end)
        << ::testing::PrintToString(c.input);
  }
}

// An echo switch that records what happens to it and what the UI had written by then.
class FakeEcho : public InputEcho {
 public:
  // The fake keeps references to the test's event list and output stream, so both must outlive it.
  // Restore records what the UI had written by then, which shows whether the line feed came before
  // echo was switched back on.
  FakeEcho(std::vector<std::string>& events, const std::ostringstream& out, bool console, bool can_disable)
      : events_(events), out_(out), console_(console), can_disable_(can_disable) {}
  // The returned flag tells whether the input counts as a console; false makes AskForPassword ask
  // nothing and give an empty answer.
  bool Save() override {
    events_.push_back("save");
    return console_;
  }
  errors::Expected<void> DisableEcho() override {
    events_.push_back("echo off");
    // When switching echo off fails, AskForPassword gives an empty answer without asking, but
    // Restore is still called.
    if (!can_disable_) return errors::Fail("not permitted");
    return {};
  }
  void Restore() override { events_.push_back("restore after " + ::testing::PrintToString(out_.str())); }

 private:
  std::vector<std::string>& events_;
  const std::ostringstream& out_;
  bool console_;
  bool can_disable_;
};

TEST(UITest, AskForPasswordSwitchesEchoOffAndAlwaysBackOn) {
  ScopedColors off(false);
  struct Case {
    const char* name;
    bool console;
    bool can_disable;
    std::string input;
    std::string want_answer;
    std::string want_stdout;
    std::vector<std::string> want_events;
  };
  // In each case that reaches "echo off", the event "restore after \"\\n\"" shows that the UI
  // wrote a line feed to its own stream before echo was restored, even when nothing was asked on
  // standard output.
  const std::vector<Case> cases = {
      {"input is not a terminal: nothing asked", false, true, " s3cret \n", "", "", {"save"}},
      {"echo cannot be switched off: an empty line, nothing asked",
       true,
       false,
       " s3cret \n",
       "",
       "",
       {"save", "echo off", "restore after \"\\n\""}},
      {"answered",
       true,
       true,
       " s3cret \n",
       "s3cret",
       "\nPassword for me> ",
       {"save", "echo off", "restore after \"\\n\""}},
      // The empty line that follows a password question ends its line: no second one.
      {"input ended before a line feed",
       true,
       true,
       "s3cret",
       "",
       "\nPassword for me> ",
       {"save", "echo off", "restore after \"\\n\""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> events;
    std::istringstream in(c.input);
    std::ostringstream out;
    auto ui =
        NewUI(in, out, [&] { return std::make_unique<FakeEcho>(events, out, c.console, c.can_disable); });
    ::testing::internal::CaptureStdout();
    const std::string answer = ui->AskForPassword("Password for {}", "me");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.want_stdout) << c.name;
    EXPECT_EQ(answer, c.want_answer) << c.name;
    EXPECT_EQ(events, c.want_events) << c.name;
  }
}

TEST(UITest, TablesAndWriterUseTheUIsStream) {
  ScopedColors off(false);
  Console console;
  // As the expected text shows, the first column is padded to its widest cell plus three blanks,
  // which is 7 columns here. The last cell is only followed by three blanks.
  auto table = console.ui->Table({"name", "url"});
  table->Add("t1", "https://t.example.com/1");
  table->Print();
  // Writer is the UI's raw stream, so text written there gets no line feed.
  console.ui->Writer() << "raw";
  EXPECT_EQ(console.out.str(), "name   url   \nt1     https://t.example.com/1   \nraw");
}

TEST(UITest, StandardUIWritesToStandardOutput) {
  EXPECT_EQ(&StdUI().Writer(), &std::cout);
  std::istringstream in;
  EXPECT_EQ(&NewUI(in, std::cerr)->Writer(), &std::cerr);

  std::ostringstream out;
  // SetStdUI returns the UI it replaced. Putting it back leaves later tests with a standard UI
  // that writes to std::cout.
  auto previous = SetStdUI(NewUI(in, out));
  StdUI().Say("swapped");
  SetStdUI(std::move(previous));
  EXPECT_EQ(out.str(), "swapped\n");
  EXPECT_EQ(&StdUI().Writer(), &std::cout) << "the previous UI is back";
}

}  // namespace
}  // namespace offerdesk::common::terminal
