/*
 * Tests App's argument handling: each case builds a fresh Fixture, runs an argument list with the
 * program name put in front, and checks whether the action ran, the arguments and flag it saw, and
 * what reached the out and err streams.
 */
#include "common/cli/app.h"

#include <sstream>

#include <gtest/gtest.h>

namespace offerdesk::common::cli {
namespace {

// An app with one command "rm" (option f) that records what its action received.
struct Fixture {
  std::ostringstream out, err;
  App app{"tool", "1.2.3", out, err};
  bool ran = false;
  std::vector<std::string> args;
  bool force = false;

  Fixture() {
    // The action copies Args and the f flag into the fixture so checks can read them after Run
    // returns.
    app.AddCommand({"rm", "tool rm NAME [-f]", "Remove a thing", {{"f", "Force"}}, [this](const Context& c) {
                      ran = true;
                      args = c.Args();
                      force = c.Bool("f");
                    }});
    app.AddCommand({"ls", "tool ls", "List things", {}, [this](const Context&) { ran = true; }});
  }
  void Run(std::vector<std::string> a) {
    // Cases list only what follows the program name.
    a.insert(a.begin(), "tool");
    app.Run(a);
  }
};

TEST(CliAppTest, OptionsAnywhereAndDoubleDashEndsScanning) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> args;
    bool force;
  };
  // Options may sit before or after positionals, take one or two dashes and an optional =value;
  // after "--" everything is an argument, and a lone "-" is an argument too.
  const Case cases[] = {
      {{"rm", "x", "-f"}, {"x"}, true},
      {{"rm", "-f", "x"}, {"x"}, true},
      {{"rm", "--f", "x"}, {"x"}, true},
      {{"rm", "x", "-f=false"}, {"x"}, false},
      {{"rm", "x", "--f=true", "y"}, {"x", "y"}, true},
      {{"rm", "--", "-f"}, {"-f"}, false},
      {{"rm", "a", "--", "b", "-f"}, {"a", "b", "-f"}, false},
      {{"rm", "-", "x"}, {"-", "x"}, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.Run(c.argv);
    EXPECT_TRUE(f.ran);
    EXPECT_EQ(f.args, c.args);
    EXPECT_EQ(f.force, c.force);
    EXPECT_EQ(f.out.str(), "");
  }
}

TEST(CliAppTest, HelpOptionPrintsCommandHelpWithoutRunning) {
  // Each spelling of help prints the command's help instead of running it, even after an argument.
  for (const std::string help : {"-h", "--help", "-help", "--h"}) {
    Fixture f;
    f.Run({"rm", "x", help});
    EXPECT_FALSE(f.ran);
    EXPECT_EQ(f.out.str(),
              "NAME:\n   rm - Remove a thing\n\nUSAGE:\n   tool rm NAME [-f]\n\nOPTIONS:\n   -f\tForce\n\n");
  }
  Fixture f;
  f.Run({"ls", "--help"});
  // A command without options has no OPTIONS section.
  EXPECT_EQ(f.out.str(), "NAME:\n   ls - List things\n\nUSAGE:\n   tool ls\n\n");
}

TEST(CliAppTest, UndefinedOrMalformedOptionIsIncorrectUsage) {
  // An unknown option, a non-boolean value for f, or a value given to help each print the usage
  // error, then the command's help, and write to err.
  for (const auto& argv :
       std::vector<std::vector<std::string>>{{"ls", "-d"}, {"rm", "x", "-f=maybe"}, {"ls", "--help=maybe"}}) {
    Fixture f;
    f.Run(argv);
    EXPECT_FALSE(f.ran);
    EXPECT_EQ(f.out.str().rfind("Incorrect Usage.\n\nNAME:\n   " + argv[0] + " - ", 0), 0u) << f.out.str();
    EXPECT_NE(f.err.str(), "");
  }
}

TEST(CliAppTest, AppLevelTexts) {
  Fixture none;
  none.Run({});
  EXPECT_NE(none.out.str().find("   rm   Remove a thing\n"), std::string::npos) << none.out.str();
  EXPECT_NE(none.out.str().find("   ls   List things\n"), std::string::npos);

  Fixture version;
  version.Run({"--version"});
  EXPECT_EQ(version.out.str(), "tool version 1.2.3\n");

  Fixture unknown;
  unknown.Run({"nope", "x"});
  EXPECT_FALSE(unknown.ran);
  EXPECT_EQ(unknown.out.str(), "'nope' is not a command of tool. Run 'tool --help' to list the commands.\n");
}

}  // namespace
}  // namespace offerdesk::common::cli
