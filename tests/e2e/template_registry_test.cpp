// template-registry, template-register and template-deregister against the local catalog
// service: the registry table, registering as typed, deregistering, and server failures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

// Header line that template-registry prints first, whether it then shows a table, the
// empty-registry message or an error; the tests put the rest of the expected output after it.
constexpr char kListing[] = "Listing Orrivan template registry...\n";
// The one request a listing should send; the first test checks that the catalog request log holds
// exactly this entry.
constexpr char kRegistryRequest[] = "GET /rest/templates/registry";
// Registered ID that mixes multibyte characters with ASCII, used to check percent-encoding of the
// path and the column width of the table.
constexpr char kDataNotebook[] = "データ分析-notebook";

class TemplateRegistryTest : public SandboxTest {
 protected:
  // Reads the registry body from the service directly, not through the command, and looks for the
  // quoted id followed by a colon, so it only matches the id as a JSON object key and not text
  // inside a URL value.
  bool Registered(const std::string& id) {
    return service_->catalog().TemplateRegistry().body->find("\"" + id + "\":") != std::string::npos;
  }
};

TEST_F(TemplateRegistryTest, ListsTheRegistryAndIgnoresArguments) {
  // Removes the Japanese ID so the ID column is sized by java-spring-boot: 16 characters plus 3
  // spaces is 19 columns, which matches "ID" plus 17 spaces.
  ASSERT_EQ(service_->catalog().DeregisterTemplate(kDataNotebook).status, 204);
  // clang-format off
  const std::string table =
      "ID                 URL   \n"
      "java-spring-boot   https://templates.sandbox.example/java-spring-boot/metadata.json   \n"
      "nodejs-express     https://templates.sandbox.example/nodejs-express/metadata.json   \n"
      "python-flask       https://templates.sandbox.example/python-flask/metadata.json   \n";
  // clang-format on
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"template-registry"}, {"template-registry", "extra", "args"}}) {
    // The trace shows 1 or 3, so a failure names the argument set.
    SCOPED_TRACE(args.size());
    service_->ResetCounts();
    const auto r = RunCatalog(args);
    EXPECT_EQ(r.status, 0);
    // Expected output is the header, a blank line, the table, then a trailing blank line.
    EXPECT_EQ(r.out, kListing + ("\n" + table + "\n"));
    EXPECT_EQ(r.err, "");
    // Extra arguments change neither the output nor the requests sent.
    EXPECT_EQ(CatalogRequests(), std::vector<std::string>{kRegistryRequest});
  }
}

TEST_F(TemplateRegistryTest, EmptyRegistryIsNoFailure) {
  // Deregistering all four default IDs leaves the registry empty. ASSERT stops the test if any
  // delete does not return 204.
  for (const char* id : {"nodejs-express", "java-spring-boot", "python-flask", kDataNotebook}) {
    ASSERT_EQ(service_->catalog().DeregisterTemplate(id).status, 204) << id;
  }
  const auto r = RunCatalog({"template-registry"});
  EXPECT_EQ(r.status, 0);
  // An empty registry still exits 0, and prints a message where the table would be.
  EXPECT_EQ(r.out, std::string(kListing) + "Template registry was empty.\n");
}

TEST_F(TemplateRegistryTest, RegisterSendsIdAndUrlAsTyped) {
  auto r = RunCatalog({"template-register", "ruby on rails", "https://templates.example/ruby rails.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Registering template 'ruby on rails'...\nOK\nTemplate 'ruby on rails' was registered.\n");
  auto changes = Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].method, "PUT");
  // Spaces in the id become '+' in the path, while the URL in the JSON body keeps its space
  // unchanged.
  EXPECT_EQ(changes[0].target, "/rest/templates/ruby+on+rails");
  EXPECT_EQ(changes[0].body, R"({"templateMetadataUrl":"https://templates.example/ruby rails.json"})");
  EXPECT_TRUE(Registered("ruby on rails"));

  // Nothing is checked on this side: the service refuses what it does not take.
  service_->ResetCounts();
  // The ftp scheme is refused by the service, not by the command.
  r = RunCatalog({"template-register", "ftp-template", "ftp://templates.example/t.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Registering template 'ftp-template'...\nFAILED\n\"templateMetadataUrl\" must be an http or "
            "https URL.\n\n");
  // One change is recorded after the reset, so the PUT was still sent even though it was refused.
  EXPECT_EQ(Changes().size(), 1u);
  EXPECT_FALSE(Registered("ftp-template"));
}

TEST_F(TemplateRegistryTest, RegisterNeedsExactlyTwoArguments) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"template-register", "id"}, {"template-register", "id", "https://t.example/m.json", "extra"}}) {
    SCOPED_TRACE(args.size());
    const auto r = RunCatalog(args);
    EXPECT_EQ(r.status, 1);
    // Usage errors go to stdout, and no request is made.
    EXPECT_TRUE(r.out.starts_with("FAILED\nIncorrect Usage.\n\nNAME:\n   template-register - ")) << r.out;
    EXPECT_TRUE(service_->requests().empty());
  }
  // -f is not counted as an argument: exactly one id is needed, so zero ids or two ids both fail.
  for (const auto& args : std::vector<std::vector<std::string>>{{"template-deregister", "-f"},
                                                                {"template-deregister", "a", "b", "-f"}}) {
    const auto r = RunCatalog(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("FAILED\nIncorrect Usage.\n\nNAME:\n   template-deregister - ")) << r.out;
    EXPECT_TRUE(service_->requests().empty());
  }
}

TEST_F(TemplateRegistryTest, ForcedDeregisterEndsWithOkAlone) {
  auto r = RunCatalog({"template-deregister", "-f", kDataNotebook});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("Deregistering template '") + kDataNotebook + "'...\nOK\n");
  // Each UTF-8 byte of the five Japanese characters is percent-encoded in the DELETE path.
  EXPECT_EQ(CatalogRequests(),
            std::vector<std::string>{
                "DELETE /rest/templates/%E3%83%87%E3%83%BC%E3%82%BF%E5%88%86%E6%9E%90-notebook"});
  EXPECT_FALSE(Registered(kDataNotebook));

  r = RunCatalog({"template-deregister", "-f", "no-such-template"});
  EXPECT_EQ(r.status, 1);
  // An unknown id exits 1, and the service's not-found text is printed.
  EXPECT_EQ(
      r.out,
      "Deregistering template 'no-such-template'...\nFAILED\nTemplate 'no-such-template' was not found.\n\n");
}

TEST_F(TemplateRegistryTest, ServerErrorsFailWithTheirTextAndStatusOne) {
  // Output when the error response carries a message; withoutMessage is used when it does not, and
  // shows the raw body instead.
  const std::string withMessage = "FAILED\nThe catalog service failed (status 500); try again later.\n\n";
  const std::string withoutMessage =
      "FAILED\nError response from server. Status code: 500; message: "
      "{\"status\":500,\"statusCode\":500}\n\n";
  const std::string deregistering = "Deregistering template 'python-flask'...\n";
  struct Case {
    std::vector<std::string> args;
    tools::FaultKind kind;
    std::string out;
  };
  // Both fault kinds are tried for listing and deregistering; register is only tried with kError.
  const Case cases[] = {
      {{"template-registry"}, tools::FaultKind::kError, kListing + withMessage},
      {{"template-registry"}, tools::FaultKind::kErrorNoMessage, kListing + withoutMessage},
      {{"template-register", "t", "https://t.example/m.json"},
       tools::FaultKind::kError,
       "Registering template 't'...\n" + withMessage},
      {{"template-deregister", "python-flask", "-f"}, tools::FaultKind::kError, deregistering + withMessage},
      {{"template-deregister", "python-flask", "-f"},
       tools::FaultKind::kErrorNoMessage,
       deregistering + withoutMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::string(tools::FaultKindName(c.kind)));
    // Each case sets its own fault kind with status 500 before running.
    service_->SetFault(tools::Fault{c.kind, 500});
    const auto r = RunCatalog(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  // All the failed deregistrations left python-flask in place.
  EXPECT_TRUE(Registered("python-flask"));
}

// The ID column is measured in terminal columns: each Japanese character takes two.
TEST_F(TemplateRegistryTest, EastAsianIdTakesTwoColumnsPerCharacter) {
  // clang-format off
  const std::string table =
      "ID                    URL   \n"
      "java-spring-boot      https://templates.sandbox.example/java-spring-boot/metadata.json   \n"
      "nodejs-express        https://templates.sandbox.example/nodejs-express/metadata.json   \n"
      "python-flask          https://templates.sandbox.example/python-flask/metadata.json   \n"
      "データ分析-notebook   https://templates.sandbox.example/data-notebook/metadata.json   \n";
  // clang-format on
  const auto r = RunCatalog({"template-registry"});
  EXPECT_EQ(r.status, 0);
  // The ID column widens to 22: the Japanese ID is 5×2 + 9 = 19 columns plus 3 spaces, and
  // java-spring-boot is padded to the same 22.
  EXPECT_EQ(r.out, kListing + ("\n" + table + "\n"));
}

}  // namespace
}  // namespace offerdesk::testing
