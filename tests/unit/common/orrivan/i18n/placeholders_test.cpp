#include "common/orrivan/i18n/placeholders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace offerdesk::common::i18n {
namespace {

TEST(FillPlaceholdersTest, FillsNamedPlaceholdersFromTheMap) {
  const TemplateValues values = {{"Name", "broker-1"}, {"Command", "orrivan login"}, {"Empty", ""}};
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Deleting '{{.Name}}'...", "Deleting 'broker-1'..."},
      {"{{.Name}} and {{.Name}}", "broker-1 and broker-1"},
      {"Use '{{.Command}}' for {{.Name}}", "Use 'orrivan login' for broker-1"},
      {"[{{.Empty}}]", "[]"},
      // A value without a placeholder, or a placeholder without a value, changes nothing.
      {"No placeholder", "No placeholder"},
      {"Missing {{.Other}} stays", "Missing {{.Other}} stays"},
      // Only the exact form is a placeholder.
      {"{{Name}} {{ .Name }} {{.Name} {{.}} {.Name}}", "{{Name}} {{ .Name }} {{.Name} {{.}} {.Name}}"},
      {"{{{.Name}}}", "{broker-1}"},
      {"tail {{.", "tail {{."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FillPlaceholders(c.text, values), c.expected);
  }
}

TEST(FillPlaceholdersTest, InsertedValuesAreNotExpandedAgain) {
  // A broker name chosen by a user must come out literally, whatever it looks like.
  const TemplateValues values = {{"Name", "{{.Secret}}"}, {"Secret", "leaked"}};
  EXPECT_EQ(FillPlaceholders("Broker '{{.Name}}'", values), "Broker '{{.Secret}}'");
}

TEST(PlaceholderNamesTest, ListsNamesInOrderWithRepeats) {
  EXPECT_THAT(PlaceholderNames("{{.B}} x {{.A}} {{.B}} {{ .C }}"), ::testing::ElementsAre("B", "A", "B"));
  EXPECT_THAT(PlaceholderNames("none"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace offerdesk::common::i18n
