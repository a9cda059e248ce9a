// The question the three destructive commands ask before they send anything: which answers on
// standard input go on, which end the command quietly with status 0 and no request, and -f,
// which asks nothing; and the endpoint and login guards, which come before the question.
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

struct DestructiveCommand {
  std::string name;  // for the test's name
  std::vector<std::string> args;
  std::string question;
  std::string done;  // what follows once the command goes on
  std::string method;
  std::string target;
  std::function<bool(tools::CatalogService&)> exists;
};

const DestructiveCommand kCommands[] = {
    {"ServiceBrokerDelete",
     {"service-broker-delete", "AI サービス broker"},
     "Are you sure you want to delete the service broker 'AI サービス broker'?",
     "Deleting service broker 'AI サービス broker'...\nOK\nService broker 'AI サービス broker' was "
     "deleted.\n",
     "DELETE",
     "/orv/provisioning/catalog/v2/serviceBrokers/AI%20%E3%82%B5%E3%83%BC%E3%83%93%E3%82%B9%20broker",
     [](tools::CatalogService& service) {
       return service.catalog().FindBroker(tools::BrokerForm::kProvisioning, "AI サービス broker").status ==
              200;
     }},
    {"ServiceOfferingDelete",
     {"service-offering-delete", "Speech to Text"},
     "Are you sure you want to delete the service offering 'Speech to Text'?",
     "Deleting service offering 'Speech to Text'...\nOK\nService offering 'Speech to Text' was deleted.\n",
     "DELETE",
     "/rest/services/deleteServiceOffering/Speech+to+Text",
     [](tools::CatalogService& service) {
       return service.catalog().ListOfferings().body->find("\"label\":\"Speech to Text\"") !=
              std::string::npos;
     }},
    {"TemplateDeregister",
     {"template-deregister", "データ分析-notebook"},
     "Are you sure you want to deregister the template 'データ分析-notebook'?",
     "Deregistering template 'データ分析-notebook'...\nOK\n",
     "DELETE",
     "/rest/templates/%E3%83%87%E3%83%BC%E3%82%BF%E5%88%86%E6%9E%90-notebook",
     [](tools::CatalogService& service) {
       return service.catalog().TemplateRegistry().body->find("\"データ分析-notebook\":") !=
              std::string::npos;
     }},
};

struct Answer {
  std::string name;
  std::string input;  // standard input, closed after it
  bool force;         // -f on the command line
  bool goesOn;
  // What follows the question when the command goes no further: a line feed when the input
  // ended before one, since the question then ends its line itself.
  std::string questionEnd;
};

const Answer kAnswers[] = {
    {"y", "y\n", false, true, ""},
    {"Y", "Y\n", false, true, ""},
    {"yes", "yes\n", false, true, ""},
    {"YES", "YES\n", false, true, ""},
    {"YesAmidBlanks", "  yes  \n", false, true, ""},
    {"n", "n\n", false, false, ""},
    {"no", "no\n", false, false, ""},
    {"EmptyLine", "\n", false, false, ""},
    {"yess", "yess\n", false, false, ""},
    {"EndOfInput", "", false, false, "\n"},
    {"YesWithoutLineFeed", "yes", false, false, "\n"},
    // -f asks nothing, so an answer waiting on standard input is never read.
    {"ForcedDespiteNo", "n\n", true, true, ""},
};

void PrintTo(const DestructiveCommand& command, std::ostream* os) { *os << command.name; }
void PrintTo(const Answer& answer, std::ostream* os) { *os << answer.name; }

class DeleteConfirmationTest : public SandboxTest,
                               public ::testing::WithParamInterface<std::tuple<DestructiveCommand, Answer>> {
};

TEST_P(DeleteConfirmationTest, OnlyYesOrForceSendsTheRequest) {
  const auto& [command, answer] = GetParam();
  std::vector<std::string> args = command.args;
  if (answer.force) args.push_back("-f");

  const auto r = RunCatalog(args, {}, answer.input);

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string question = "\n" + command.question + " (yes/no) > ";
  if (!answer.goesOn) {
    EXPECT_EQ(r.out, question + answer.questionEnd);
    EXPECT_TRUE(service_->requests().empty());
    EXPECT_TRUE(command.exists(*service_));
    return;
  }
  EXPECT_EQ(r.out, (answer.force ? "" : question) + command.done);
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].method, command.method);
  EXPECT_EQ(changes[0].target, command.target);
  EXPECT_FALSE(command.exists(*service_));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteConfirmationTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kAnswers)),
                         [](const auto& test) {
                           return std::get<0>(test.param).name + "_" + std::get<1>(test.param).name;
                         });

class DeleteGuardTest : public SandboxTest, public ::testing::WithParamInterface<DestructiveCommand> {};

TEST_P(DeleteGuardTest, GuardsComeBeforeTheQuestion) {
  const DestructiveCommand& command = GetParam();
  struct Guard {
    std::string name;
    std::function<void()> login;
    std::string out;
  };
  const Guard guards[] = {
      {"no endpoint", [this] { WriteLogin(""); },
       "No API endpoint set. Use 'orrivan api' to set an endpoint.\n\n"},
      {"not logged in", [this] { WriteLogin("https://api.sandbox.example", false); },
       "Not logged in. Use 'orrivan login' to log in.\n\n"},
  };
  for (const Guard& guard : guards) {
    SCOPED_TRACE(guard.name);
    guard.login();
    // A yes waits on standard input: were the question asked, the command would go on.
    const auto r = RunCatalog(command.args, {}, "y\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, guard.out);
    EXPECT_TRUE(service_->requests().empty());
    EXPECT_TRUE(command.exists(*service_));
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, DeleteGuardTest, ::testing::ValuesIn(kCommands),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace offerdesk::testing
