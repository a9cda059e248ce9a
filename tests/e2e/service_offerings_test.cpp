// service-offerings, service-offering and service-offering-delete against the local catalog
// service: the list with and without descriptions, the detail of one offering, deletion, what
// the user reads when the service fails, and the list in Japanese.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/sandbox_fixture.h"

namespace offerdesk::testing {
namespace {

// Every run of service-offerings prints this first, before the table, before the "none found"
// line, and before a failure too, as the server-error cases below expect.
constexpr char kListing[] = "Listing Orrivan public service offerings...\n";
// The only request the service should see from a listing, and also from service-offering: the
// detail test expects this same single request, so an offering's detail is picked out of the whole
// list rather than asked for by label.
constexpr char kListRequest[] = "GET /rest/v2/services?inline-relations-depth=1";

// The seeded offerings whose labels, providers or descriptions are Chinese or Japanese.
const std::vector<std::string> kEastAsianOfferings = {"log-analytics", "数据仓库", "画像認識", "translator"};

// The key/value table's heading line: two empty headings, so blanks as wide as the longest
// label ("Service Broker GUID:", 20) plus twice three.
const std::string kHeading = std::string(26, ' ') + "\n";

// The seeded list without the East Asian offerings, in the service's order (not sorted).
// clang-format off
const std::string kAsciiList =
    "Label            Provider                 Version      Active   Bindable   Plan Updateable   Created                Updated   \n"
    "postgresql       Sandbox Data Services    15.4         Yes      Yes        Yes               2023-11-02T08:20:00Z   2024-03-18T13:05:10Z   \n"
    "redis-cache      Sandbox Data Services    7.2          Yes      Yes        No                2023-11-02T08:21:30Z   2023-12-01T10:00:00Z   \n"
    "object-storage   Sandbox Data Services    2.1.0        Yes      Yes        Yes               2023-11-05T14:00:00Z   2024-02-20T09:12:44Z   \n"
    "message-queue    Sandbox Data Services    3.12         Yes      Yes        Yes               2023-11-07T07:45:00Z   2024-01-09T16:30:00Z   \n"
    "mail-relay       Sandbox Communications   1.0          No       Yes        No                2022-06-30T12:00:00Z   2023-10-01T00:00:00Z   \n"
    "Speech to Text   Sandbox AI               2.0.0-beta   Yes      Yes        Yes               2024-01-15T03:46:00Z   2024-04-10T08:00:00Z   \n"
    "metrics          Sandbox Operations       5.2          Yes      No         No                2023-12-01T09:00:00Z   2024-03-05T17:25:00Z   \n"
    "secrets-vault    Sandbox Security         1.9          Yes      Yes        Yes               2024-02-14T10:30:00Z   2024-02-14T10:30:00Z   \n";

// With -d two columns follow Updated. Each column is as wide as its longest cell plus three
// blanks, and the last column keeps its three trailing blanks too. For Description the longest
// cell is the German one, 38 characters, so the column is 41 wide. Its "Ü" is two bytes in UTF-8
// but counts as one column.
const std::string kAsciiListWithDescriptions =
    "Label            Provider                 Version      Active   Bindable   Plan Updateable   Created                Updated                Description                              Long Description   \n"
    "postgresql       Sandbox Data Services    15.4         Yes      Yes        Yes               2023-11-02T08:20:00Z   2024-03-18T13:05:10Z   Managed PostgreSQL databases             Highly available PostgreSQL with daily backups, point-in-time recovery and encrypted storage.   \n"
    "redis-cache      Sandbox Data Services    7.2          Yes      Yes        No                2023-11-02T08:21:30Z   2023-12-01T10:00:00Z   In-memory key-value cache                Redis with replication and optional persistence, for sessions, queues and caching.   \n"
    "object-storage   Sandbox Data Services    2.1.0        Yes      Yes        Yes               2023-11-05T14:00:00Z   2024-02-20T09:12:44Z   S3-compatible object storage             Buckets with versioning, lifecycle rules and server-side encryption; pay for what you store.   \n"
    "message-queue    Sandbox Data Services    3.12         Yes      Yes        Yes               2023-11-07T07:45:00Z   2024-01-09T16:30:00Z   AMQP message broker                      RabbitMQ clusters with quorum queues, TLS listeners and a management console.   \n"
    "mail-relay       Sandbox Communications   1.0          No       Yes        No                2022-06-30T12:00:00Z   2023-10-01T00:00:00Z   SMTP relay (retired)                     Outbound mail relay; replaced by the notification service and no longer offered to new users.   \n"
    "Speech to Text   Sandbox AI               2.0.0-beta   Yes      Yes        Yes               2024-01-15T03:46:00Z   2024-04-10T08:00:00Z   Transcribes audio into text              Streaming and batch transcription in 12 languages, with speaker labels and word timings.   \n"
    "metrics          Sandbox Operations       5.2          Yes      No         No                2023-12-01T09:00:00Z   2024-03-05T17:25:00Z   Überwachung von Kennzahlen und Alarmen   Sammelt Kennzahlen Ihrer Anwendungen, zeigt Dashboards und löst Alarme über E-Mail oder Webhooks aus.   \n"
    "secrets-vault    Sandbox Security         1.9          Yes      Yes        Yes               2024-02-14T10:30:00Z   2024-02-14T10:30:00Z   Coffre-fort de secrets gérés             Stocke clés d'API, mots de passe et certificats ; rotation automatique et journal d'accès détaillé.   \n";
// clang-format on

class ServiceOfferingsTest : public SandboxTest {
 protected:
  // Deletes through the catalog service's own API, not through the executable, so nothing is added
  // to the requests the tests count. The label goes into the failure message so a refused deletion
  // names its offering.
  void DeleteOfferings(const std::vector<std::string>& labels) {
    for (const auto& label : labels)
      ASSERT_EQ(service_->catalog().DeleteOffering(label).status, 204) << label;
  }

  // Reads the labels straight from the catalog service's list, in its order. It does this by
  // parsing the body and taking resources[].entity.label from each entry. The body is dereferenced
  // without a check, so the list call is expected to always answer with one.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    const auto list = nlohmann::json::parse(*service_->catalog().ListOfferings().body);
    for (const auto& offering : list["resources"])
      labels.push_back(offering["entity"]["label"].get<std::string>());
    return labels;
  }
};

// Removes the four East Asian offerings first so the expected tables hold only single-width text.
// The cases show that extra positional arguments are ignored, and that -d works before or after
// them.
TEST_F(ServiceOfferingsTest, ListsEveryOfferingInServerOrderWithOrWithoutDescriptions) {
  DeleteOfferings(kEastAsianOfferings);
  struct Case {
    std::vector<std::string> args;
    std::string table;
  };
  const Case cases[] = {
      {{"service-offerings"}, kAsciiList},
      {{"service-offerings", "extra", "arguments"}, kAsciiList},
      {{"service-offerings", "-d"}, kAsciiListWithDescriptions},
      {{"service-offerings", "ignored", "-d"}, kAsciiListWithDescriptions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    // Resetting the counts per case lets each run be checked for exactly one list request.
    service_->ResetCounts();
    const auto r = RunCatalog(c.args);
    EXPECT_EQ(r.status, 0);
    // The parentheses make the right side a std::string before kListing is added. Two string
    // literals cannot be joined with "+". The output is the listing line, a blank line, the table,
    // and a closing blank line.
    EXPECT_EQ(r.out, kListing + ("\n" + c.table + "\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(CatalogRequests(), std::vector<std::string>{kListRequest});
  }
}

TEST_F(ServiceOfferingsTest, EmptyCatalogueIsNoFailure) {
  // Labels() is taken before any deletion, so every offering the service holds is removed,
  // whatever was seeded.
  DeleteOfferings(Labels());
  ASSERT_EQ(service_->catalog().offering_count(), 0u);
  const auto r = RunCatalog({"service-offerings", "-d"});
  EXPECT_EQ(r.status, 0);
  // An empty catalogue replaces the table with one sentence and still exits 0, even with -d.
  EXPECT_EQ(r.out, std::string(kListing) + "No public service offerings were found.\n\n");
}

TEST_F(ServiceOfferingsTest, DetailShowsEveryPropertyThatHasAValue) {
  struct Case {
    std::string label;
    int status;
    std::string out;
  };
  // Builds the progress line that every detail run prints first, whether or not the offering is
  // found.
  const auto getting = [](const std::string& label) {
    return "Getting the info of service offering '" + label + "'...\n";
  };
  // Keys are padded to 23 columns: the longest key, "Service Broker GUID:", is 20, plus three
  // blanks, matching kHeading. Rows with no value are left out. The mail-relay case shows its
  // absent URL and timeout rows gone while Active, Bindable and Plan Updateable stay.
  const Case cases[] = {
      // Tags and requirements joined with ", ".
      {"log-analytics", 0,
       getting("log-analytics") + "OK\n" + kHeading +
           "Label:                 log-analytics   \n"
           "Provider:              云端数据服务   \n"
           "Version:               4.0   \n"
           "GUID:                  883ffd6f-85eb-4f3a-a068-1f43a3ba124f   \n"
           "URL:                   https://log-analytics.sandbox.example   \n"
           "Info URL:              https://docs.sandbox.example/log-analytics/info   \n"
           "Documentation URL:     https://docs.sandbox.example/log-analytics   \n"
           "Timeout:               120   \n"
           "Service Broker GUID:   d7411333-dd6d-4702-89c4-6af451553cf7   \n"
           "Service Plans URL:     /v2/services/883ffd6f-85eb-4f3a-a068-1f43a3ba124f/service_plans   \n"
           "Created:               2023-12-12T02:10:00Z   \n"
           "Updated:               2024-04-02T06:45:00Z   \n"
           "Tags:                  日志, monitoring   \n"
           "Requires:              syslog_drain   \n"
           "Active:                Yes   \n"
           "Bindable:              Yes   \n"
           "Plan Updateable:       No   \n"
           "Description:           集中式日志收集、搜索与可视化分析服务   \n"
           "Long Description:      从应用和平台组件收集日志，支持全文检索、告警规则和自定义仪表板。   \n"
           "\n"},
      // No info URL, timeout or tags: no rows for them; the yes/no rows are always there.
      {"mail-relay", 0,
       getting("mail-relay") + "OK\n" + kHeading +
           "Label:                 mail-relay   \n"
           "Provider:              Sandbox Communications   \n"
           "Version:               1.0   \n"
           "GUID:                  4b17057b-7479-4130-ae44-e6d99ecdb5cb   \n"
           "URL:                   https://mail-relay.sandbox.example   \n"
           "Documentation URL:     https://docs.sandbox.example/mail-relay   \n"
           "Service Broker GUID:   d7411333-dd6d-4702-89c4-6af451553cf7   \n"
           "Service Plans URL:     /v2/services/4b17057b-7479-4130-ae44-e6d99ecdb5cb/service_plans   \n"
           "Created:               2022-06-30T12:00:00Z   \n"
           "Updated:               2023-10-01T00:00:00Z   \n"
           "Requires:              syslog_drain   \n"
           "Active:                No   \n"
           "Bindable:              Yes   \n"
           "Plan Updateable:       No   \n"
           "Description:           SMTP relay (retired)   \n"
           "Long Description:      Outbound mail relay; replaced by the notification service and no longer "
           "offered to new users.   \n"
           "\n"},
      {"no-such-offering", 1,
       getting("no-such-offering") + "FAILED\nService offering 'no-such-offering' was not found.\n\n"},
      // Labels are compared byte for byte.
      {"PostgreSQL", 1, getting("PostgreSQL") + "FAILED\nService offering 'PostgreSQL' was not found.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    service_->ResetCounts();
    // Only the label is passed, so any output difference between cases comes from the offering's
    // data alone.
    const auto r = RunCatalog({"service-offering", c.label});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // Found or not, each run makes just the list request. A missing label is decided from the
    // list.
    EXPECT_EQ(CatalogRequests(), std::vector<std::string>{kListRequest});
  }
}

TEST_F(ServiceOfferingsTest, ForcedDeleteRemovesTheOfferingByItsEscapedLabel) {
  // The label holds spaces. The expected request below shows them sent as "+" in the delete path.
  const auto r = RunCatalog({"service-offering-delete", "Speech to Text", "-f"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out,
      "Deleting service offering 'Speech to Text'...\nOK\nService offering 'Speech to Text' was deleted.\n");
  EXPECT_EQ(CatalogRequests(),
            std::vector<std::string>{"DELETE /rest/services/deleteServiceOffering/Speech+to+Text"});
  // Asking for the detail afterwards fails, which shows the service really removed it.
  EXPECT_EQ(RunCatalog({"service-offering", "Speech to Text"}).status, 1);

  // "-f" may come before the label, and an unknown label fails with the same not-found wording the
  // detail command uses.
  const auto unknown = RunCatalog({"service-offering-delete", "-f", "no-such-offering"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out,
            "Deleting service offering 'no-such-offering'...\nFAILED\nService offering "
            "'no-such-offering' was not found.\n\n");
}

TEST_F(ServiceOfferingsTest, ServerErrorsFailWithTheirTextAndStatusOne) {
  // When the error answer carries a message, that text is shown.
  const std::string withMessage = "FAILED\nThe catalog service failed (status 503); try again later.\n\n";
  // When it carries none, the status code and the raw body are shown instead.
  const std::string withoutMessage =
      "FAILED\nError response from server. Status code: 503; message: "
      "{\"status\":503,\"statusCode\":503}\n\n";
  const std::string deleting = "Deleting service offering 'postgresql'...\n";
  struct Case {
    std::vector<std::string> args;
    tools::FaultKind kind;
    std::string out;
  };
  const Case cases[] = {
      {{"service-offerings"}, tools::FaultKind::kError, kListing + withMessage},
      {{"service-offerings"}, tools::FaultKind::kErrorNoMessage, kListing + withoutMessage},
      {{"service-offering", "postgresql"},
       tools::FaultKind::kError,
       "Getting the info of service offering 'postgresql'...\n" + withMessage},
      {{"service-offering-delete", "-f", "postgresql"}, tools::FaultKind::kError, deleting + withMessage},
      {{"service-offering-delete", "-f", "postgresql"},
       tools::FaultKind::kErrorNoMessage,
       deleting + withoutMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::string(tools::FaultKindName(c.kind)));
    // The fault is set anew for each case at status 503, so every command meets the same failure.
    service_->SetFault(tools::Fault{c.kind, 503});
    const auto r = RunCatalog(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
  // Twelve is the seeded count, the rows of kWideList. Both delete cases failed, so the catalogue
  // is unchanged.
  EXPECT_EQ(service_->catalog().offering_count(), 12u) << "nothing was deleted";
}

// A list far longer than what is read on the thread that receives it: every offering, in the
// service's order; cut short, it fails as a short one does, and none of it is printed.
TEST_F(ServiceOfferingsTest, ALongListIsListedWholeAndOneCutShortFails) {
  // Seeds generated offerings whose labels are "bench-service-" plus a five-digit number. That
  // makes the list far larger than the seeded one.
  constexpr int kGenerated = 5000;
  service_->catalog().Seed(kGenerated);
  const auto r = RunCatalog({"service-offerings"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> generated;
  // Each match starts at a line feed, so only labels at the start of a row count. The label runs
  // to the first blank after it. The "++at" moves past the match so the next search cannot return
  // it again.
  for (std::size_t at = 0; (at = r.out.find("\nbench-service-", at)) != std::string::npos; ++at)
    generated.push_back(r.out.substr(at + 1, r.out.find(' ', at) - at - 1));
  ASSERT_EQ(generated.size(), static_cast<std::size_t>(kGenerated));
  EXPECT_EQ(generated.front(), "bench-service-00001");
  EXPECT_EQ(generated.back(), "bench-service-05000");
  // The numbers are zero-padded, so string order equals number order. A sorted result shows the
  // service's order was kept, from 00001 to 05000.
  EXPECT_TRUE(std::is_sorted(generated.begin(), generated.end()));
  // The closing blank line shows the table was printed to its end.
  EXPECT_TRUE(r.out.ends_with("\n\n")) << r.out.substr(r.out.size() - 200);

  // Traced to a file: the same table, and the whole answer in the trace, up to its last offering
  // and the line feed after it (a record this large is written while the table is printed).
  const std::string trace_file = (home_ / "trace.log").string();
  // ORRIVAN_TRACE names a file here: the trace goes there, and standard output must match the
  // untraced run byte for byte.
  const auto traced = RunCatalog({"service-offerings"}, {{"ORRIVAN_TRACE", trace_file}});
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, r.out);
  const std::string trace = ReadFile(trace_file);
  // rfind takes the last RESPONSE record, the list's answer. From it to the end must be more than
  // 1 MiB (1 << 20 = 1048576 bytes).
  const std::size_t response = trace.rfind("RESPONSE:");
  ASSERT_NE(response, std::string::npos) << trace.substr(0, 2000);
  EXPECT_GT(trace.size() - response, std::size_t{1} << 20) << "a record large enough to be written behind";
  EXPECT_NE(trace.find("bench-service-05000"), std::string::npos);
  // The trace ends with the list's closing "]}" and a line feed, so the record was written whole.
  EXPECT_TRUE(trace.ends_with("]}\n")) << trace.substr(trace.size() - 200);
  // The service's access token never appears in the trace file.
  EXPECT_EQ(trace.find(service_->access_token()), std::string::npos);

  // kCut closes the connection before the answer is complete. The run fails with status 1 and
  // prints no row, so nothing is printed until the whole answer has arrived.
  service_->SetFault(tools::Fault{tools::FaultKind::kCut});
  const auto cut = RunCatalog({"service-offerings"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("the connection closed before the whole answer arrived"), std::string::npos)
      << cut.out;
  EXPECT_EQ(cut.out.find("bench-service-"), std::string::npos);
}

TEST_F(ServiceOfferingsTest, WrongArgumentCountsSendNothing) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"service-offering"},
                                             {"service-offering", "a", "b"},
                                             {"service-offering-delete", "-f"},
                                             {"service-offering-delete", "a", "b", "-f"}}) {
    // The trace names the command and the argument count, so each of the four cases can be told
    // apart.
    SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
    const auto r = RunCatalog(args);
    EXPECT_EQ(r.status, 1);
    // A usage failure prints the command's help, which starts with "NAME:" and the command's name.
    EXPECT_TRUE(r.out.starts_with("FAILED\nIncorrect Usage.\n\nNAME:\n   " + args[0] + " - ")) << r.out;
    // No request of any kind reaches the service: the arguments are checked first.
    EXPECT_TRUE(service_->requests().empty());
  }
}

TEST_F(ServiceOfferingsTest, ListInJapanese) {
  // With LANG set to ja_JP.UTF-8, the listing line, headings and yes/no cells are all Japanese.
  const auto r = RunCatalog({"service-offerings"}, {{"LANG", "ja_JP.UTF-8"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Orrivan の公開サービスオファリングを一覧表示しています...\n\n")) << r.out;
  for (const std::string heading : {"ラベル", "プロバイダー", "バージョン", "アクティブ", "バインド可能",
                                    "プラン更新可能", "作成日時", "更新日時"}) {
    EXPECT_NE(r.out.find(heading), std::string::npos) << heading;
  }
  EXPECT_NE(r.out.find("はい"), std::string::npos);
  EXPECT_NE(r.out.find("いいえ"), std::string::npos);
  // The English heading and a " Yes " cell must both be absent, so no cell falls back to English.
  EXPECT_EQ(r.out.find("Plan Updateable"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" Yes "), std::string::npos) << r.out;
}

// The columns are measured in terminal columns: a Chinese or Japanese character takes two,
// so the columns after it still line up on screen.
// clang-format off
const std::string kWideList =
    "Label            Provider                 Version      Active   Bindable   Plan Updateable   Created                Updated   \n"
    "postgresql       Sandbox Data Services    15.4         Yes      Yes        Yes               2023-11-02T08:20:00Z   2024-03-18T13:05:10Z   \n"
    "redis-cache      Sandbox Data Services    7.2          Yes      Yes        No                2023-11-02T08:21:30Z   2023-12-01T10:00:00Z   \n"
    "object-storage   Sandbox Data Services    2.1.0        Yes      Yes        Yes               2023-11-05T14:00:00Z   2024-02-20T09:12:44Z   \n"
    "message-queue    Sandbox Data Services    3.12         Yes      Yes        Yes               2023-11-07T07:45:00Z   2024-01-09T16:30:00Z   \n"
    "mail-relay       Sandbox Communications   1.0          No       Yes        No                2022-06-30T12:00:00Z   2023-10-01T00:00:00Z   \n"
    "log-analytics    云端数据服务             4.0          Yes      Yes        No                2023-12-12T02:10:00Z   2024-04-02T06:45:00Z   \n"
    "数据仓库         云端数据服务             2.3          Yes      Yes        No                2024-01-20T01:00:00Z   2024-01-20T01:00:00Z   \n"
    "画像認識         サンドボックスAI         1.4.2        Yes      Yes        No                2024-01-15T03:45:00Z   2024-03-01T11:11:11Z   \n"
    "Speech to Text   Sandbox AI               2.0.0-beta   Yes      Yes        Yes               2024-01-15T03:46:00Z   2024-04-10T08:00:00Z   \n"
    "translator       Sandbox AI               3.1          Yes      Yes        No                2024-01-16T05:20:00Z   2024-02-28T22:15:00Z   \n"
    "metrics          Sandbox Operations       5.2          Yes      No         No                2023-12-01T09:00:00Z   2024-03-05T17:25:00Z   \n"
    "secrets-vault    Sandbox Security         1.9          Yes      Yes        Yes               2024-02-14T10:30:00Z   2024-02-14T10:30:00Z   \n";

// The Description column is 43 wide. Its longest cell, the Japanese one, is 20 characters at two
// columns each, 40, plus three blanks.
const std::string kWideListWithDescriptions =
    "Label            Provider                 Version      Active   Bindable   Plan Updateable   Created                Updated                Description                                Long Description   \n"
    "postgresql       Sandbox Data Services    15.4         Yes      Yes        Yes               2023-11-02T08:20:00Z   2024-03-18T13:05:10Z   Managed PostgreSQL databases               Highly available PostgreSQL with daily backups, point-in-time recovery and encrypted storage.   \n"
    "redis-cache      Sandbox Data Services    7.2          Yes      Yes        No                2023-11-02T08:21:30Z   2023-12-01T10:00:00Z   In-memory key-value cache                  Redis with replication and optional persistence, for sessions, queues and caching.   \n"
    "object-storage   Sandbox Data Services    2.1.0        Yes      Yes        Yes               2023-11-05T14:00:00Z   2024-02-20T09:12:44Z   S3-compatible object storage               Buckets with versioning, lifecycle rules and server-side encryption; pay for what you store.   \n"
    "message-queue    Sandbox Data Services    3.12         Yes      Yes        Yes               2023-11-07T07:45:00Z   2024-01-09T16:30:00Z   AMQP message broker                        RabbitMQ clusters with quorum queues, TLS listeners and a management console.   \n"
    "mail-relay       Sandbox Communications   1.0          No       Yes        No                2022-06-30T12:00:00Z   2023-10-01T00:00:00Z   SMTP relay (retired)                       Outbound mail relay; replaced by the notification service and no longer offered to new users.   \n"
    "log-analytics    云端数据服务             4.0          Yes      Yes        No                2023-12-12T02:10:00Z   2024-04-02T06:45:00Z   集中式日志收集、搜索与可视化分析服务       从应用和平台组件收集日志，支持全文检索、告警规则和自定义仪表板。   \n"
    "数据仓库         云端数据服务             2.3          Yes      Yes        No                2024-01-20T01:00:00Z   2024-01-20T01:00:00Z   面向分析的列式数据仓库                     按需扩展的列式存储与查询引擎，兼容标准 SQL，适合大规模报表与分析。   \n"
    "画像認識         サンドボックスAI         1.4.2        Yes      Yes        No                2024-01-15T03:45:00Z   2024-03-01T11:11:11Z   画像から物体や文字を認識するサービスです   写真やスキャン画像をアップロードすると、物体・顔・文字を検出してJSONで返します。日本語の縦書きにも対応しています。   \n"
    "Speech to Text   Sandbox AI               2.0.0-beta   Yes      Yes        Yes               2024-01-15T03:46:00Z   2024-04-10T08:00:00Z   Transcribes audio into text                Streaming and batch transcription in 12 languages, with speaker labels and word timings.   \n"
    "translator       Sandbox AI               3.1          Yes      Yes        No                2024-01-16T05:20:00Z   2024-02-28T22:15:00Z   機械翻訳 API（日本語・中文・English）      ニューラル機械翻訳で文書やチャットをリアルタイムに翻訳します。用語集を登録して訳語を統一できます。   \n"
    "metrics          Sandbox Operations       5.2          Yes      No         No                2023-12-01T09:00:00Z   2024-03-05T17:25:00Z   Überwachung von Kennzahlen und Alarmen     Sammelt Kennzahlen Ihrer Anwendungen, zeigt Dashboards und löst Alarme über E-Mail oder Webhooks aus.   \n"
    "secrets-vault    Sandbox Security         1.9          Yes      Yes        Yes               2024-02-14T10:30:00Z   2024-02-14T10:30:00Z   Coffre-fort de secrets gérés               Stocke clés d'API, mots de passe et certificats ; rotation automatique et journal d'accès détaillé.   \n";
// clang-format on

TEST_F(ServiceOfferingsTest, EastAsianTextTakesTwoColumnsPerCharacter) {
  // Nothing is deleted here, so all twelve seeded offerings appear, in the service's order.
  auto r = RunCatalog({"service-offerings"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kListing + ("\n" + kWideList + "\n"));
  // With -d the description columns are measured the same way: Chinese and Japanese characters
  // take two columns and other characters one.
  r = RunCatalog({"service-offerings", "-d"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kListing + ("\n" + kWideListWithDescriptions + "\n"));
}

}  // namespace
}  // namespace offerdesk::testing
