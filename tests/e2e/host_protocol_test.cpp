// The host's view of the plug-in: the metadata handshake, help and usage texts, the login
// guards and the exit statuses.
#include <filesystem>

#include <gtest/gtest.h>

#include "e2e/offerdesk_fixture.h"

namespace offerdesk::testing {
namespace {

class HostProtocolTest : public OfferdeskTest {};

const char kConsoleApiHelp[] =
    "NAME:\n"
    "   console-api - Set or view targeted console API endpoint\n"
    "\n"
    "USAGE:\n"
    "   orrivan catalog console-api [API_ENDPOINT] [--unset]\n"
    "\n"
    "OPTIONS:\n"
    "   --unset\tRemove console api endpoint targeting\n"
    "\n";

const char kTemplateRegistryHelp[] =
    "NAME:\n"
    "   template-registry - View the Orrivan template registry\n"
    "\n"
    "USAGE:\n"
    "   orrivan catalog template-registry\n"
    "\n";

TEST_F(HostProtocolTest, MetadataIsTheExactDocumentAndCreatesTheCoreConfiguration) {
  const auto r = Run({"SendMetadata"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ReadFile(std::string(OFFERDESK_TEST_DATA_DIR) + "/metadata_en_US.json"));
  EXPECT_EQ(r.err, "");
  const std::string core = ReadFile(CoreConfigPath());
  EXPECT_NE(core.find("\"Name\": \"Orrivan\""), std::string::npos) << core;
}

TEST_F(HostProtocolTest, MetadataFollowsTheConfiguredLocaleExceptFixedUsages) {
  WriteFile(home_ / ".orrivan/config.json", R"({"Locale": "de_DE"})");
  const auto r = Run({"SendMetadata"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("Set or view targeted console API endpoint"), std::string::npos);
  EXPECT_NE(r.out.find("\"Usage\":\"orrivan catalog template-registry\""), std::string::npos);
  EXPECT_NE(r.out.find("\"Usage\":\"orrivan catalog service-offerings [-d]\""), std::string::npos);
  // Usage texts without a catalogue entry stay English in every locale.
  EXPECT_NE(r.out.find("\"Usage\":\"orrivan catalog console-api [API_ENDPOINT] [--unset]\""),
            std::string::npos);
}

TEST_F(HostProtocolTest, OnlyTheExactSingleWordIsTheHandshake) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"SendMetadata", "x"}, {"sendmetadata"}, {" SendMetadata"}, {"SendMetadata "}}) {
    const auto r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("\"Commands\""), std::string::npos) << args[0];
    EXPECT_NE(r.out.find("is not a command"), std::string::npos) << r.out;
  }
}

TEST_F(HostProtocolTest, CommandHelpIsPrintedAndNothingRuns) {
  for (const std::string help : {"-h", "--help", "-help"}) {
    const auto r = Run({"console-api", help});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kConsoleApiHelp);
  }
  EXPECT_FALSE(std::filesystem::exists(PluginConfigPath()));
  const auto r = Run({"template-registry", "--help"});
  EXPECT_EQ(r.out, kTemplateRegistryHelp);
}

TEST_F(HostProtocolTest, UndefinedOptionIsIncorrectUsageWithStatusZero) {
  const auto r = Run({"service-offerings", "--bogus"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Incorrect Usage.\n\nNAME:\n   service-offerings - ", 0), 0u) << r.out;
}

TEST_F(HostProtocolTest, WrongArgumentCountsFailWithUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string help_name;
  };
  const Case cases[] = {
      {{"service-broker"}, "service-broker"},
      {{"service-broker", "a", "b"}, "service-broker"},
      {{"service-broker-delete", "-f"}, "service-broker-delete"},
      {{"service-broker-delete", "a", "b", "-f"}, "service-broker-delete"},
      {{"template-register", "id"}, "template-register"},
      {{"service-broker-update", "x"}, "service-broker-update"},
      {{"console-api", "a", "b"}, "console-api"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out.rfind("FAILED\nIncorrect Usage.\n\nNAME:\n   " + c.help_name + " - ", 0), 0u) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n\n\n")) << r.out;
  }
  const auto help = Run({"console-api", "--help"});
  EXPECT_EQ(Run({"console-api", "a", "b"}).out, "FAILED\nIncorrect Usage.\n\n" + help.out + "\n");
}

TEST_F(HostProtocolTest, OptionsMayStandAnywhereAndDoubleDashEndsThem) {
  // One positional argument each: the delete command passes its argument check and stops at
  // the endpoint guard.
  for (const auto& args : std::vector<std::vector<std::string>>{{"service-broker-delete", "b", "-f"},
                                                                {"service-broker-delete", "--f", "b"},
                                                                {"service-broker-delete", "--", "-f"},
                                                                {"service-broker-delete", "-f=false", "b"}}) {
    const auto r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "No API endpoint set. Use 'orrivan api' to set an endpoint.\n\n") << args[1];
  }
}

TEST_F(HostProtocolTest, GuardsRefuseWithoutEndpointOrLogin) {
  auto r = Run({"template-registry"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "No API endpoint set. Use 'orrivan api' to set an endpoint.\n\n");

  WriteLogin("https://api.example.com", false);
  r = Run({"service-offerings", "extra"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Not logged in. Use 'orrivan login' to log in.\n\n");

  r = Run({"template-registry"}, {{"ORRIVAN_COLOR", "true"}});
  EXPECT_EQ(r.out, "Not logged in. Use '\x1b[1;33morrivan login\x1b[0m' to log in.\n\n");
}

TEST_F(HostProtocolTest, BrokenCoreConfigurationEndsWithConfigError) {
  WriteFile(home_ / ".orrivan/config.json", "{not json");
  const auto r = Run({"template-registry"});
  EXPECT_EQ(r.status, 1);
  // The dependency container's store is the first to load the core file during a run.
  EXPECT_TRUE(r.out.starts_with("Config error: parse error")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\n"));
  EXPECT_EQ(r.out.find("API endpoint"), std::string::npos) << "the command never ran";
  EXPECT_EQ(ReadFile(CoreConfigPath()), "{not json");  // never overwritten
}

TEST_F(HostProtocolTest, LoginFileFailureWhileTheContextIsBuiltEndsWithConfigurationError) {
  // A directory where the login file belongs can neither be read nor replaced.
  std::filesystem::create_directories(home_ / ".cf/config.json");
  const auto r = Run({"template-registry"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Configuration error: read " + ShownPath(LoginFilePath()) + ": is a directory\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HostProtocolTest, ApplicationHelpVersionAndUnknownCommand) {
  auto r = Run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("service-offering-delete"), std::string::npos);
  EXPECT_NE(r.out.find("View public service offerings on Orrivan"), std::string::npos);

  r = Run({"--version"});
  EXPECT_EQ(r.out, "orrivan catalog version 0.2.1\n");

  r = Run({"no-such-command"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("'no-such-command'"), std::string::npos);
  EXPECT_NE(r.out.find("--help"), std::string::npos);
}

}  // namespace
}  // namespace offerdesk::testing
