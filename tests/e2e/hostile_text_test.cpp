// A hostile partner's catalogue against every output path: offering, broker and template values,
// broker warnings, an error page and the trace carry terminal controls, and none of them reaches
// the output raw; the controls show in their visible form and tables still line up.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/sandbox_fixture.h"
#include "seed_catalog.h"

namespace offerdesk::testing {
namespace {

// The first raw control in `text`, described, or "" when there is none. Line feeds end lines;
// with `trace`, a carriage return before a line feed (the HTTP head's line ends) and a tab are
// the text's layout. With `own_colours`, ESC may only start one of offerdesk's own colour
// sequences.
std::string FirstRawControl(std::string_view text, bool trace = false, bool own_colours = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = [&](std::size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    const std::string where =
        " at " + std::to_string(i) + ": " + std::string(text.substr(i > 40 ? i - 40 : 0, 80));
    if (b == '\n') continue;
    if (trace && (b == '\t' || (b == '\r' && next(1) == '\n'))) continue;
    if (own_colours && b == 0x1B) {
      const std::string_view rest = text.substr(i);
      if (rest.starts_with("\x1B[0m")) continue;
      if (rest.size() >= 7 && rest.starts_with("\x1B[1;") && rest[6] == 'm') continue;
    }
    if (b < 0x20 || b == 0x7F) return "byte " + std::to_string(b) + where;
    if (b == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return "a C1 control" + where;
    if (b == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                      (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9))) {
      return "a bidirectional control" + where;
    }
  }
  return "";
}

// The column at which `needle` starts in the line of `text` that begins with `line_start`; the
// lines checked hold ASCII only, so bytes are columns.
std::optional<std::size_t> ColumnOf(const std::string& text, std::string_view line_start,
                                    std::string_view needle) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::string_view line(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
    if (line.starts_with(line_start)) {
      const std::size_t at = line.find(needle);
      if (at != std::string_view::npos) return at;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return std::nullopt;
}

class HostileTextTest : public SandboxTest {
 protected:
  tools::CatalogServiceOptions ServiceOptions() override {
    tools::CatalogServiceOptions options;
    options.hostile = true;
    return options;
  }
};

TEST_F(HostileTextTest, NoOutputPathLetsAControlThrough) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> env;
    int status;
    std::vector<std::string> shown;  // visible forms the output holds
    // Where the server's words start: the progress line before it echoes the user's own
    // argument as typed.
    std::string from = "";
  };
  const std::string label = tools::kHostileOfferingLabel;
  const std::string created =
      R"({"name": "w\u202e", "broker_url": "http://x\u001b[2J", "auth_username": "", "auth_password": "",)"
      R"( "visibilities": [{"organization_name": "org\u001b]0;t\u0007"}]})";
  const Case cases[] = {
      {"offering list",
       {"service-offerings"},
       {},
       0,
       {R"(partner-db\x1b]0;owned\x07)", R"(Partner\x1b[31m Corp)", R"(1\r\nFAKE LINE)",
        R"(2024-05-01T00:00:00Z\x1b[K)", R"(2024-05-02T00:00:00Z\r)"}},
      {"offering list with descriptions",
       {"service-offerings", "-d"},
       {},
       0,
       {R"(clears\x1b[2J the screen\u009b31m and rings\x07\x08\x08)",
        R"(looks like \u202eexe.txt, \u2066isolated\u2069\ttab)"}},
      {"offering detail",
       {"service-offering", label},
       {},
       0,
       {R"(Label:                 partner-db\x1b]0;owned\x07)", R"(db, bell\x07, \u202brtl)",
        R"(\x1b[5mblink)", R"(https://partner.example/\x1b]8;;https://evil.example\x07link)", R"(60\x7f)"},
       "OK\n"},
      {"broker from the console",
       {"service-broker", tools::kHostileBrokerName},
       {{"SERVICE_BROKER_ENDPOINT", "TOV"}},
       0,
       {R"(mallory\x1b[8m@partner.example)", R"(partner\u202egro\x1b[31m)"}},
      {"broker from the provisioning catalog",
       {"service-broker", tools::kHostileBrokerName},
       {{"SERVICE_BROKER_ENDPOINT", "BSS"}},
       0,
       {R"(mallory\x1b]0;owned\x07\x1b[2J(1\r\nFAKE LINE))", R"(partner\u202egro\x1b[31m(id\u009b2J))"}},
      {"template registry",
       {"template-registry"},
       {},
       0,
       {R"(tmpl\x1b[2J\x1b[H)", R"(https://partner.example/\u202enosj.exe\x1b[0m)"}},
      {"broker warnings, and the document's own name",
       {"service-broker-create", created},
       {},
       0,
       {R"('http://x\x1b[2J')", R"(org\x1b]0;t\x07)", R"(Creating service broker 'w\u202e'...)"}},
      // The service's error record quotes the label it did not find.
      {"an error message",
       {"service-offering-delete", "-f", "ghost\x1b[2J"},
       {},
       1,
       {"FAILED\nService offering 'ghost\\x1b[2J' was not found.\n"},
       "FAILED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = RunCatalog(c.args, c.env);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    ASSERT_NE(r.out.find(c.from), std::string::npos) << r.out;
    EXPECT_EQ(FirstRawControl(std::string_view(r.out).substr(r.out.find(c.from))), "");
    EXPECT_EQ(FirstRawControl(r.err), "");
    for (const auto& shown : c.shown)
      EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
  }
}

// The visible form is what a table measures: the columns after a hostile cell start where the
// heading's do.
TEST_F(HostileTextTest, TablesMeasureTheVisibleForm) {
  const auto r = RunCatalog({"service-offerings"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& [heading, cell] : std::vector<std::pair<std::string, std::string>>{
           {"Provider", "Partner"}, {"Version", "1\\r\\n"}, {"Created", "2024-05-01"}}) {
    EXPECT_EQ(ColumnOf(r.out, "partner-db", cell), ColumnOf(r.out, "Label", heading)) << heading << "\n"
                                                                                      << r.out;
  }
  const auto registry = RunCatalog({"template-registry"});
  EXPECT_EQ(ColumnOf(registry.out, "tmpl", "https://partner"), ColumnOf(registry.out, "ID", "URL"))
      << registry.out;
}

// With colours on, the only escape sequences are offerdesk's own.
TEST_F(HostileTextTest, ColoursOnLeaveOnlyOurOwnSequences) {
  const auto r = RunCatalog({"service-offerings", "-d"}, {{"ORRIVAN_COLOR", "true"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(FirstRawControl(r.out, false, true), "");
  EXPECT_NE(r.out.find("\x1B[1;36mpartner-db\\x1b]0;owned\\x07\x1B[0m"), std::string::npos) << r.out;
}

// An error page that is not JSON carries raw bytes: the failure quotes it on one line, and the
// trace on standard error shows it with its line ends but every control visible.
TEST_F(HostileTextTest, ErrorPageAndTraceShowControlsVisibly) {
  service_->SetFault(tools::Fault{tools::FaultKind::kErrorText, 502});
  const auto r = RunCatalog({"template-registry"}, {{"ORRIVAN_TRACE", "true"}, {"ORRIVAN_COLOR", "false"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(FirstRawControl(r.out), "");
  EXPECT_NE(
      r.out.find("FAILED\nError response from server. Status code: 502; message: <html><head><title>502"
                 "\\x1b]0;owned\\x07</title></head>\\r\\n<body><h1>\\x1b[2J\\x1b[HService unavailable"
                 "\\u009b31m</h1>\\r\\n<p>\\u202eyawetag\\x1b[0m caf\\xe9\\rFAKE LINE</p></body></html>\n\n"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(FirstRawControl(r.err, true), "");
  EXPECT_NE(r.err.find("<body><h1>\\x1b[2J\\x1b[HService unavailable\\u009b31m</h1>\r\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("caf\\xe9\\rFAKE LINE</p></body></html>\r\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace offerdesk::testing
