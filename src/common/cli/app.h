#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace offerdesk::common::cli {

// A boolean option of a command: `--name` (or `-name`; `-n` for a one-letter name).
struct FlagSpec {
  std::string Name;
  std::string Description;
};

// What an action gets: the command's name, its positional arguments and its options.
class Context {
 public:
  Context(std::string command_name, std::vector<std::string> args, std::map<std::string, bool> flags)
      : command_name_(std::move(command_name)), args_(std::move(args)), flags_(std::move(flags)) {}

  const std::string& CommandName() const { return command_name_; }
  // Positional arguments after the command name, options removed.
  const std::vector<std::string>& Args() const { return args_; }
  // The value of a boolean option; false when it was not given.
  bool Bool(const std::string& name) const {
    auto it = flags_.find(name);
    return it != flags_.end() && it->second;
  }

 private:
  std::string command_name_;
  std::vector<std::string> args_;
  std::map<std::string, bool> flags_;
};

struct CommandSpec {
  std::string Name;
  std::string Usage;
  std::string Description;
  std::vector<FlagSpec> Flags;
  std::function<void(const Context&)> Action;
};

// The section titles of a command's help, in English unless the program installs its own
// translations.
struct HelpTitles {
  std::string Name = "NAME:";
  std::string Alias = "ALIAS:";
  std::string Usage = "USAGE:";
  std::string Options = "OPTIONS:";
};

// The help of one command:
//
//   NAME:
//      <name> - <description>
//
//   USAGE:
//      <usage>
//
//   OPTIONS:              (only when the command has options)
//      --<flag>\t<description>   (one dash for a one-letter flag)
//
// and a final empty line. Commands have no short names, so the alias block never shows.
std::string CommandHelp(const CommandSpec& command, const HelpTitles& titles);

// A small command-line application: a name, a version and commands with boolean options.
//
// Options may stand before, between or after the positional arguments and may be written with
// one or two dashes; "--" ends option scanning; `-f=true` / `-f=false` set a value. Every
// command also knows -h/--help, which prints its help instead of running it. An option the
// command does not define prints "Incorrect Usage." and the command's help without running
// the command.
class App {
 public:
  App(std::string name, std::string version, std::ostream& out, std::ostream& err);

  void AddCommand(CommandSpec command);
  void SetHelpTitles(HelpTitles titles) { help_titles_ = std::move(titles); }

  // Runs over a command line whose first element is the program name. Returns when the
  // action returns or the parser has printed its own text.
  void Run(const std::vector<std::string>& args);

  const std::vector<CommandSpec>& Commands() const { return commands_; }

 private:
  void PrintAppHelp() const;
  void RunCommand(const CommandSpec& command, const std::vector<std::string>& args);

  std::string name_;
  std::string version_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<CommandSpec> commands_;
  HelpTitles help_titles_;
};

}  // namespace offerdesk::common::cli
