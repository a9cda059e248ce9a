/*
 * Tests the plain plugin records: how a command's full names combine namespace, name and alias,
 * how a version prints, and how plugin metadata becomes JSON. The JSON test compares exact
 * strings. Field order, escaping and how absent optional lists are written are all pinned down by
 * it.
 */
#include "common/plugin/plugin.h"

#include <gtest/gtest.h>

namespace offerdesk::common::plugin {
namespace {

// An empty namespace drops the prefix and its space. A non-empty alias adds a second name after
// the main one, under the same namespace prefix.
TEST(PluginRecordsTest, CommandNamesWithAndWithoutNamespaceOrAlias) {
  struct Case {
    Command command;
    std::string full_name;
    std::vector<std::string> full_names;
  };
  const Case cases[] = {
      {{"catalog", "service-broker", "", "", "", std::nullopt},
       "catalog service-broker",
       {"catalog service-broker"}},
      {{"", "service-broker", "", "", "", std::nullopt}, "service-broker", {"service-broker"}},
      {{"catalog", "service-broker", "sb", "", "", std::nullopt},
       "catalog service-broker",
       {"catalog service-broker", "catalog sb"}},
      {{"", "service-broker", "sb", "", "", std::nullopt}, "service-broker", {"service-broker", "sb"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.command.FullName(), c.full_name);
    EXPECT_EQ(c.command.FullNames(), c.full_names);
  }
}

// Each part prints as a plain decimal number without padding, so 10.0.12 keeps its inner zero.
TEST(PluginRecordsTest, VersionReadsAsThreeDottedNumbers) {
  EXPECT_EQ((VersionType{0, 3, 3}).String(), "0.3.3");
  EXPECT_EQ((VersionType{10, 0, 12}).String(), "10.0.12");
}

TEST(PluginRecordsTest, MetadataWritesEveryFieldInOrderAndAbsentListsAsNull) {
  PluginMetadata metadata;
  metadata.Name = "demo";
  metadata.Version = {1, 2, 3};
  metadata.MinCliVersion = {0, 0, 1};
  metadata.Commands = std::vector<Command>{
      {"", "plain", "", "", "", std::nullopt},
      {"ns", "rm", "r", "Remove <it> & more", "demo rm\n\nNAME",
       std::vector<Flag>{{"f", "Force", false}, {"to", "Target", true}}},
  };
  EXPECT_EQ(MetadataJSON(metadata).value(),
            R"({"Name":"demo","Version":{"Major":1,"Minor":2,"Build":3},)"
            R"("MinCliVersion":{"Major":0,"Minor":0,"Build":1},"Namespaces":null,"Commands":[)"
            R"({"Namespace":"","Name":"plain","Alias":"","Description":"","Usage":"","Flags":null},)"
            R"({"Namespace":"ns","Name":"rm","Alias":"r","Description":"Remove \u003cit\u003e \u0026 more",)"
            R"("Usage":"demo rm\n\nNAME","Flags":[{"Name":"f","Description":"Force","HasValue":false},)"
            R"({"Name":"to","Description":"Target","HasValue":true}]}]})");

  // Setting one list and clearing the other shows that null is chosen for each optional on its
  // own.
  metadata.Namespaces = std::vector<Namespace>{{"ns", "Things"}};
  metadata.Commands.reset();
  EXPECT_EQ(MetadataJSON(metadata).value(),
            R"({"Name":"demo","Version":{"Major":1,"Minor":2,"Build":3},)"
            R"("MinCliVersion":{"Major":0,"Minor":0,"Build":1},)"
            R"("Namespaces":[{"Name":"ns","Description":"Things"}],"Commands":null})");
}

}  // namespace
}  // namespace offerdesk::common::plugin
