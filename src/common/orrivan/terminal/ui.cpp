#include "common/orrivan/terminal/ui.h"

#include <iostream>
#include <optional>

#include "common/helpers/ascii.h"
#include "common/helpers/utf8.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/color_writer.h"
#include "common/orrivan/trace/logger.h"

namespace offerdesk::common::terminal {

namespace {

// Set at start-up and read afterwards on the main thread (a reader thread never uses it).
CommandHelpPrinter& commandHelpPrinter() {
  static CommandHelpPrinter printer;
  return printer;
}

// The process's standard output, where questions go whatever stream the UI writes to.
std::ostream& standardOutput() {
  static std::ostream& out = ColorableOutput(std::cout, 1);
  return out;
}

std::ostream& wrapStandardStreams(std::ostream& out) {
  if (&out == &std::cout) return standardOutput();
  if (&out == &std::cerr) return ColorableOutput(std::cerr, 2);
  return out;
}

class TerminalUI : public UI {
 public:
  TerminalUI(std::istream& in, std::ostream& out, InputEchoFactory echo)
      : stdin_(in), out_(out), echo_(std::move(echo)) {}

  void Ok() override { SayMessage(SuccessColor("OK")); }

  std::unique_ptr<::offerdesk::common::terminal::Table> Table(std::vector<std::string> headings) override {
    return NewPrintableTable(out_, std::move(headings));
  }

  std::ostream& Writer() override { return out_; }

 protected:
  std::string AskMessage(const std::string& message) override {
    std::optional<std::string> answer = AskLine(message);
    if (answer) return std::move(*answer);
    // No line feed came (an empty input, Ctrl-D, a last line without one): the question's line is
    // ended here, so that what follows, the shell's prompt included, starts on a line of its own.
    // A console that showed the Enter ending its read has ended the line already.
    if (!(&stdin_ == &std::cin && EchoedInputEndsLine(0))) standardOutput() << '\n' << std::flush;
    return "";
  }

  std::string AskForPasswordMessage(const std::string& message) override {
    std::unique_ptr<InputEcho> echo = echo_ ? echo_() : NewInputEcho(0);
    if (!echo || !echo->Save()) return "";
    const auto disabled = echo->DisableEcho();
    // However the question ends: the line feed the user's Enter did not echo, then echo back on.
    struct EchoRestorer {
      TerminalUI& ui;
      InputEcho& echo;
      ~EchoRestorer() {
        ui.SayMessage("");
        echo.Restore();
      }
    } guard{*this, *echo};
    if (!disabled) return "";
    return AskLine(message).value_or("");
  }

  bool ConfirmMessage(const std::string& message) override {
    const std::string answer = AskMessage(message);
    return helpers::EqualFold(answer, "y") || helpers::EqualFold(answer, "yes");
  }

  void ReportIncorrectUsage(const std::string& command_name) override {
    SayMessage(FailureColor("FAILED"));
    SayMessage("Incorrect Usage.\n");
    if (const auto printer = commandHelpPrinter()) {
      printer(command_name, out_);
    }
    SayMessage("");
  }

  void ReportFailure(const std::string& message) override {
    SayMessage(FailureColor("FAILED"));
    SayMessage(message);
    SayMessage("");
    auto& logger = trace::Logger();
    logger.Print("FAILED");
    logger.Print(Decolorize(message));
  }

  void PromptMessage(const std::string& message) override { SayMessage(PromptColor(message)); }

  void SayMessage(const std::string& message) override {
    // Flushed at once, so output keeps its order with the trace on standard error.
    out_ << message << '\n' << std::flush;
  }

  void WarnMessage(const std::string& message) override { SayMessage(WarningColor(message)); }

 private:
  // Asks the question on standard output and reads one line from `stdin_`: the answer without
  // surrounding white space, or nothing when the input ends before a line feed or cannot be read.
  std::optional<std::string> AskLine(const std::string& message) {
    standardOutput() << '\n' << message << PromptColor(">") << ' ' << std::flush;
    // The line is taken from the stream itself, so what the user typed beyond it stays for the
    // next question.
    std::string line;
    std::getline(stdin_, line);
    if (stdin_.fail() || stdin_.eof()) return std::nullopt;  // no line feed: never an answer
    return std::string(helpers::TrimASCIISpace(line));
  }

  std::istream& stdin_;
  std::ostream& out_;
  InputEchoFactory echo_;
};

std::unique_ptr<UI>& stdUI() {
  static std::unique_ptr<UI> ui = NewUI(std::cin, std::cout);
  return ui;
}

}  // namespace

void SetCommandHelpPrinter(CommandHelpPrinter printer) { commandHelpPrinter() = std::move(printer); }

void UI::FailWithUsage(const std::string& command_name) {
  ReportIncorrectUsage(command_name);
  Writer().flush();
  PanicQuietly();
}

std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, InputEchoFactory echo) {
  return std::make_unique<TerminalUI>(in, wrapStandardStreams(out), std::move(echo));
}

UI& StdUI() { return *stdUI(); }

std::unique_ptr<UI> SetStdUI(std::unique_ptr<UI> ui) { return std::exchange(stdUI(), std::move(ui)); }

}  // namespace offerdesk::common::terminal
