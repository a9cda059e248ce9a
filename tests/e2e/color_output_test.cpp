// What a user sees with colours on (ORRIVAN_COLOR=true, standard output not a terminal): entity
// names in their colour inside the translated messages, OK in the success colour, the question's
// prompt sign, and a table's bold headings and first cells, each sequence closed right after the
// text it colours.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

const std::string kReset = "\x1b[0m";
std::string Entity(const std::string& name) { return "\x1b[1;36m" + name + kReset; }
const std::string kOk = "\x1b[1;32mOK" + kReset + "\n";

using ColorOutputTest = SandboxTest;

TEST_F(ColorOutputTest, DeleteColoursTheBrokerNameInTheQuestionAndTheMessages) {
  const std::string name = Entity("sandbox-data-broker");
  const std::string done =
      "Deleting service broker '" + name + "'...\n" + kOk + "Service broker '" + name + "' was deleted.\n";
  const auto asked =
      RunCatalog({"service-broker-delete", "sandbox-data-broker"}, {{"ORRIVAN_COLOR", "true"}}, "y\n");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out, "\nAre you sure you want to delete the service broker '" + name +
                           "'? (yes/no) \x1b[1;36m>" + kReset + " " + done);

  const auto forced =
      RunCatalog({"service-broker-delete", "-f", "AI サービス broker"}, {{"ORRIVAN_COLOR", "true"}});
  EXPECT_EQ(forced.status, 0) << forced.err;
  const std::string other = Entity("AI サービス broker");
  EXPECT_EQ(forced.out, "Deleting service broker '" + other + "'...\n" + kOk + "Service broker '" + other +
                            "' was deleted.\n");
}

TEST_F(ColorOutputTest, OfferingDetailHasBoldHeadingsAndFirstCells) {
  // The label column is as wide as "Service Broker GUID:" (20 columns), measured without the
  // colour sequences.
  const auto row = [](const std::string& label, const std::string& value) {
    return "\x1b[1;36m" + label + kReset + std::string(20 - label.size(), ' ') + "   " + value + "   \n";
  };
  const std::string heading = "\x1b[1;38m" + kReset + std::string(23, ' ') + "\x1b[1;38m" + kReset + "   \n";
  const std::string expected =
      "Getting the info of service offering '" + Entity("mail-relay") + "'...\n" + kOk + heading +
      row("Label:", "mail-relay") + row("Provider:", "Sandbox Communications") + row("Version:", "1.0") +
      row("GUID:", "4b17057b-7479-4130-ae44-e6d99ecdb5cb") +
      row("URL:", "https://mail-relay.sandbox.example") +
      row("Documentation URL:", "https://docs.sandbox.example/mail-relay") +
      row("Service Broker GUID:", "d7411333-dd6d-4702-89c4-6af451553cf7") +
      row("Service Plans URL:", "/v2/services/4b17057b-7479-4130-ae44-e6d99ecdb5cb/service_plans") +
      row("Created:", "2022-06-30T12:00:00Z") + row("Updated:", "2023-10-01T00:00:00Z") +
      row("Requires:", "syslog_drain") + row("Active:", "No") + row("Bindable:", "Yes") +
      row("Plan Updateable:", "No") + row("Description:", "SMTP relay (retired)") +
      row("Long Description:",
          "Outbound mail relay; replaced by the notification service and no longer offered to new users.") +
      "\n";
  const auto r = RunCatalog({"service-offering", "mail-relay"}, {{"ORRIVAN_COLOR", "true"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(ColorOutputTest, FailureIsInTheFailureColourAndTheNameInItsOwn) {
  const auto r = RunCatalog({"service-offering", "no-such-offering"}, {{"ORRIVAN_COLOR", "true"}});
  EXPECT_EQ(r.status, 1);
  const std::string name = Entity("no-such-offering");
  EXPECT_EQ(r.out, "Getting the info of service offering '" + name + "'...\n\x1b[1;31mFAILED" + kReset +
                       "\nService offering '" + name + "' was not found.\n\n");
}

}  // namespace
}  // namespace offerdesk::testing
