/*
 * Turns a command line into a call of one registered command. Run looks at the first word after
 * the program name: a help word prints help, a version word prints the version, and a command's
 * name passes the rest to RunCommand. RunCommand splits those words into positional arguments and
 * boolean options, then hands them to the command's Action in a Context. CommandHelp formats the
 * per-command help, which is shown both when asked for and after a usage error. Commands must be
 * added before Run, since Run only searches commands_.
 */
#include "common/cli/app.h"

#include <algorithm>
#include <optional>

namespace offerdesk::common::cli {
namespace {

// The boolean spellings a command line may use in `-f=value`.
std::optional<bool> ParseBool(const std::string& text) {
  // Only these exact spellings parse. Any other value, such as "yes", gives nullopt, which
  // RunCommand reports as an invalid boolean value.
  static const char* const kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static const char* const kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (const char* t : kTrue) {
    if (text == t) return true;
  }
  for (const char* f : kFalse) {
    if (text == f) return false;
  }
  return std::nullopt;
}

bool IsHelpName(const std::string& name) { return name == "h" || name == "help"; }

// A one-letter name takes one dash and a longer one takes two: "v" gives "-v" and "force" gives
// "--force".
std::string Dashed(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }

}  // namespace

App::App(std::string name, std::string version, std::ostream& out, std::ostream& err)
    : name_(std::move(name)), version_(std::move(version)), out_(out), err_(err) {}

void App::AddCommand(CommandSpec command) { commands_.push_back(std::move(command)); }

std::string CommandHelp(const CommandSpec& command, const HelpTitles& titles) {
  std::string text = titles.Name + "\n   " + command.Name + " - " + command.Description + "\n\n" +
                     titles.Usage + "\n   " + command.Usage + "\n";
  if (!command.Flags.empty()) {
    text += "\n" + titles.Options + "\n";
    for (const auto& flag : command.Flags) text += "   " + Dashed(flag.Name) + "\t" + flag.Description + "\n";
  }
  return text + "\n";
}

void App::PrintAppHelp() const {
  out_ << "NAME:\n   " << name_ << "\n\nUSAGE:\n   " << name_ << " COMMAND [ARGUMENTS...] [OPTIONS...]\n\n"
       << "VERSION:\n   " << version_ << "\n\nCOMMANDS:\n";
  // Pads every name to the longest one plus three spaces. With "add" and "remove", width is 6, so
  // "add" gets 6 spaces and "remove" gets 3, and the descriptions line up.
  size_t width = 0;
  for (const auto& command : commands_) width = std::max(width, command.Name.size());
  for (const auto& command : commands_) {
    out_ << "   " << command.Name << std::string(width - command.Name.size() + 3, ' ') << command.Description
         << "\n";
  }
  out_ << "\nRun '" << name_ << " COMMAND --help' for the options of a command.\n";
}

void App::Run(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    PrintAppHelp();
    return;
  }
  const std::string& word = args[1];
  if (word == "-h" || word == "--help" || word == "-help" || word == "help") {
    // "help NAME" prints that command's help. An unknown NAME, or "-h NAME", falls back to the
    // application help.
    if (args.size() > 2 && word == "help") {
      for (const auto& command : commands_) {
        if (command.Name == args[2]) {
          out_ << CommandHelp(command, help_titles_);
          return;
        }
      }
    }
    PrintAppHelp();
    return;
  }
  if (word == "-v" || word == "--version" || word == "-version") {
    out_ << name_ << " version " << version_ << "\n";
    return;
  }
  for (const auto& command : commands_) {
    if (command.Name == word) {
      RunCommand(command, std::vector<std::string>(args.begin() + 2, args.end()));
      return;
    }
  }
  out_ << "'" << word << "' is not a command of " << name_ << ". Run '" << name_
       << " --help' to list the commands.\n";
}

void App::RunCommand(const CommandSpec& command, const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::map<std::string, bool> flags;
  bool scanning = true;
  for (const auto& arg : args) {
    // A lone "-", a word without a leading dash, and every word after "--" are positional.
    if (!scanning || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      scanning = false;
      continue;
    }
    // Strips one or two dashes, so "-force" and "--force" are the same. For "--x=1", name becomes
    // "x" and value becomes "1".
    std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    std::optional<std::string> value;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    const bool defined = std::any_of(command.Flags.begin(), command.Flags.end(),
                                     [&](const FlagSpec& f) { return f.Name == name; });
    // A bare option means true; a value given with "=" must parse.
    std::optional<bool> parsed = value ? ParseBool(*value) : std::optional<bool>(true);
    // A command that defines its own h or help option gets it as an ordinary option. "-h=false" is
    // skipped, while "-h=maybe" falls through to the error.
    const bool help = IsHelpName(name) && !defined;
    if (help && parsed) {
      if (*parsed) {
        out_ << CommandHelp(command, help_titles_);
        return;
      }
      continue;
    }
    // A malformed help option is refused like any other, never taken as "no help".
    if (!defined || !parsed) {
      // For "--force=yes" with force defined, this prints: invalid boolean value "yes" for flag
      // --force. For an undefined "--x=1", it quotes the argument as written up to "=": "--x".
      err_ << (help || defined
                   ? "invalid boolean value \"" + value.value_or("") + "\" for flag " + Dashed(name)
                   : "flag provided but not defined: " + arg.substr(0, arg.find('=')))
           << "\n";
      out_ << "Incorrect Usage.\n\n" << CommandHelp(command, help_titles_);
      return;
    }
    // A repeated option keeps its last value.
    flags[name] = *parsed;
  }
  // Reached only when every option was accepted.
  command.Action(Context(command.Name, std::move(positional), std::move(flags)));
}

}  // namespace offerdesk::common::cli
