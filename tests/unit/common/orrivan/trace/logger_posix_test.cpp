/*
 * Tests the trace loggers: how Print, Println and Printf lay out values, how NewLogger chooses no
 * tracing, standard error or a file from its setting, and how a file logger creates, appends to
 * and closes its file. It also checks that records from several threads stay whole, and that only
 * a regular file not shared with standard output is written behind. While a handed-over record is
 * pending, SIGPIPE stays blocked on the thread that handed it over. The process-wide logger starts
 * as a NullLogger and can be swapped with SetLogger. POSIX calls such as umask, mkfifo, dup2 and
 * pthread_sigmask set up each condition.
 */
#include "common/orrivan/trace/logger.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::trace {
namespace {

using offerdesk::testing::ReadFile;
using offerdesk::testing::TempDir;
using offerdesk::testing::WriteFile;

TEST(LoggerTest, WritesOneLinePerRecord) {
  std::ostringstream out;
  auto logger = NewStreamLogger(out);
  logger->Print("FAILED");
  // Print puts a blank only between two values that are not texts: "a" and "b" join as ab, 1 and 2
  // get a blank, and true joins "c" as truec.
  logger->Print("a", "b", 1, 2, true, "c");
  // A record that already ends in a line feed gets no second one.
  logger->Print("already ends\n");
  logger->Print();
  logger->Println("x", 1, "y");
  logger->Println();
  logger->Printf("{} [{}]\n{}\n", "REQUEST:", "2024-05-01T10:00:00Z", "GET / HTTP/1.1");
  // Printf also ends the record with a line feed; 0.4 rounds to 0ms.
  logger->Printf("{:.0f}ms", 0.4);
  logger->Print(errors::Error("boom"), 7);
  EXPECT_EQ(out.str(),
            "FAILED\n"
            "ab1 2 truec\n"
            "already ends\n"
            "\n"
            "x 1 y\n"
            "\n"
            "REQUEST: [2024-05-01T10:00:00Z]\nGET / HTTP/1.1\n"
            "0ms\n"
            "boom 7\n");
}

TEST(LoggerTest, ValuesShowTheirDefaultTextForms) {
  struct Case {
    const char* name;
    void (*write)(Printer&);
    std::string want;
  };
  const std::vector<Case> cases = {
      {"Print: a blank only between two values that are not texts",
       [](Printer& p) { p.Print(std::string("x"), 1.5, false, std::string_view("y"), 2, 'c', 3); },
       "x1.5 falsey2c3\n"},
      {"Print: chars are texts", [](Printer& p) { p.Print('o', 'k', 1, 'x'); }, "ok1x\n"},
      {"Print: an exception shows what()", [](Printer& p) { p.Print(std::runtime_error("bad"), 3); },
       "bad 3\n"},
      {"Print: a text is never a format", [](Printer& p) { p.Print("100% {} %s"); }, "100% {} %s\n"},
      {"Println: every neighbour gets a blank",
       [](Printer& p) { p.Println("a", "", 'b', false, errors::Error("boom")); }, "a  b false boom\n"},
      {"Printf: an error shows its message",
       [](Printer& p) { p.Printf("Configuration error: {}", errors::Error("bad file")); },
       "Configuration error: bad file\n"},
      {"Printf: values are never formats", [](Printer& p) { p.Printf("{} of {{}} {}", "100% {}", true); },
       "100% {} of {} true\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    auto logger = NewStreamLogger(out);
    c.write(*logger);
    EXPECT_EQ(out.str(), c.want) << c.name;
  }
}

// The trace transport writes a response's elapsed time with "{:.0f}ms": whole milliseconds,
// rounded to nearest with ties to even, the same bytes as the C library's "%.0f".
TEST(LoggerTest, ElapsedMillisecondsRoundToNearestWithTiesToEven) {
  struct Case {
    double ms;
    std::string want;
  };
  const std::vector<Case> cases = {
      {0, "0ms\n"},   {0.4, "0ms\n"},   {0.5, "0ms\n"},   {0.51, "1ms\n"},     {1.5, "2ms\n"},
      {2.5, "2ms\n"}, {12.5, "12ms\n"}, {12.6, "13ms\n"}, {999.5, "1000ms\n"}, {1234567.49, "1234567ms\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    auto logger = NewStreamLogger(out);
    logger->Printf("{:.0f}ms", c.ms);
    EXPECT_EQ(out.str(), c.want) << c.ms;
  }
}

TEST(LoggerTest, NewLoggerChoosesTheDestinationFromTheSetting) {
  TempDir dir;
  enum Want { kOff, kStandardError, kFile };
  struct Case {
    std::string value;
    Want want;
  };
  // The file name has mixed case so the test can show it is not folded to lower case the way the
  // true and false words are matched.
  const std::string file = (dir / "Trace.LOG").string();
  const std::vector<Case> cases = {
      {"", kOff},
      {"false", kOff},
      {"FALSE", kOff},
      {"False", kOff},
      {"true", kStandardError},
      {"TRUE", kStandardError},
      {"True", kStandardError},
      {file, kFile},
  };
  for (const auto& c : cases) {
    auto logger = NewLogger(c.value);
    ::testing::internal::CaptureStderr();
    logger->Print("record");
    const std::string err = ::testing::internal::GetCapturedStderr();
    switch (c.want) {
      case kOff:
        // Off is recognised by the NullLogger type as well as by the lack of output.
        EXPECT_NE(dynamic_cast<NullLogger*>(logger.get()), nullptr) << c.value;
        EXPECT_EQ(err, "") << c.value;
        break;
      case kStandardError:
        EXPECT_TRUE(logger->Enabled()) << c.value;
        EXPECT_EQ(err, "record\n") << c.value;
        break;
      case kFile:
        EXPECT_EQ(err, "");
        // The path keeps its case.
        EXPECT_EQ(ReadFile(file), "record\n");
        // No lower-cased file may appear, which shows the path was used exactly as given.
        EXPECT_FALSE(std::filesystem::exists(dir / "trace.log"));
        break;
    }
  }
}

TEST(LoggerTest, FileTraceIsAppendedNeverTruncated) {
  TempDir dir;
  const auto path = dir / "trace.log";
  WriteFile(path, "earlier run\n");
  for (const char* record : {"first", "second"}) {
    // Each new file logger opens the file for appending, so the earlier content and the first
    // record survive the second open.
    auto logger = NewFileLogger(path.string());
    logger->Print(record);
  }
  EXPECT_EQ(ReadFile(path), "earlier run\nfirst\nsecond\n");
}

TEST(LoggerTest, NewFileIsCreatedWithReadWriteForAllBeforeTheMask) {
  TempDir dir;
  struct Case {
    mode_t mask;
    mode_t want;
  };
  // The file is created with 0666 and the mask clears bits from it: 0666 with mask 022 gives 0644,
  // and with 077 gives 0600.
  for (const Case c : {Case{0, 0666}, Case{022, 0644}, Case{077, 0600}}) {
    const auto path = dir / ("trace-" + std::to_string(c.mask) + ".log");
    const mode_t previous = ::umask(c.mask);
    auto logger = NewFileLogger(path.string());
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.want) << "mask " << c.mask;
  }
}

TEST(LoggerTest, UnopenableFileFallsBackToStandardError) {
  TempDir dir;
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {(dir / "no" / "such" / "dir" / "trace.log").string(), "no such file or directory"},
      {dir.str(), "is a directory"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    auto logger = NewLogger(c.path);
    logger->Print("REQUEST:");
    // The fallback first writes to standard error a note naming the path and the open error, then
    // a blank line, and then traces there.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "An error occurred when creating log file '" +
                                                            c.path + "':\nopen " + c.path + ": " + c.reason +
                                                            "\n\nREQUEST:\n");
  }
}

// The number of descriptors this process has open.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  // Relies on /proc/self/fd listing one entry per open descriptor. Any descriptor the iterator
  // itself opens is counted the same way in every call, so differences between calls stay exact.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(LoggerTest, DroppingTheLoggerReleasesTheFileButNeverStandardError) {
  TempDir dir;
  const std::size_t before = OpenDescriptors();
  auto file = NewFileLogger((dir / "trace.log").string());
  EXPECT_EQ(OpenDescriptors(), before + 1);
  file.reset();
  EXPECT_EQ(OpenDescriptors(), before) << "the trace file is closed with its logger";

  NewLogger("true").reset();
  // fcntl with F_GETFD returns -1 only for a descriptor that is not open, so this shows descriptor
  // 2 survived the logger being dropped.
  EXPECT_NE(::fcntl(2, F_GETFD), -1) << "standard error stays open for the rest of the process";
}

TEST(LoggerTest, RecordsFromManyThreadsNeverInterleave) {
  TempDir dir;
  const auto path = dir / "trace.log";
  auto logger = NewFileLogger(path.string());
  constexpr int kThreads = 4;
  constexpr int kRecords = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread tags its records with its number and fills them with its own letter, so any
    // interleaving shows up as a wrong length or a foreign letter.
    threads.emplace_back([&logger, t] {
      const std::string body(8000, static_cast<char>('a' + t));
      // Now and then a large record, which another thread than the logger's maker writes in turn.
      const std::string large(kWriteBehindFrom, static_cast<char>('a' + t));
      for (int i = 0; i < kRecords; ++i) {
        if (i % 50 == 0) {
          logger->HandOver(fmt::format("{}:{}", t, large), 0);
        } else {
          logger->Printf("{}:{}", t, body);
        }
      }
    });
  }
  // Meanwhile the thread that made the logger hands over large records, written behind.
  constexpr int kBehind = 8;
  const std::string large(kWriteBehindFrom, static_cast<char>('a' + kThreads));
  for (int i = 0; i < kBehind; ++i) logger->HandOver(fmt::format("{}:{}", kThreads, large), 0);
  for (auto& thread : threads) thread.join();
  // Destroying the logger must finish the records still being written behind, or the count below
  // falls short.
  logger.reset();

  std::istringstream lines(ReadFile(path));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // Each line is a one-digit owner, a colon, and either 8000 letters or kWriteBehindFrom
    // letters.
    ASSERT_TRUE(line.size() == 2u + 8000u || line.size() == 2u + kWriteBehindFrom) << line.size();
    const char owner = line[0];
    // Owner digit t maps back to the letter 'a' + t, and every byte after the colon must be that
    // letter.
    EXPECT_EQ(line.find_first_not_of(static_cast<char>('a' + (owner - '0')), 2), std::string::npos);
    ++count;
  }
  // 4 threads of 200 records plus 8 from the making thread give 808 lines.
  EXPECT_EQ(count, kThreads * kRecords + kBehind);
}

// Only a regular file is written behind: a terminal, a pipe or a device gets each record in its
// place among the command's output.
TEST(LoggerTest, OnlyARegularFileIsWrittenBehind) {
  TempDir dir;
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool behind;
  };
  for (const Case& c :
       {Case{(dir / "trace.log").string(), true}, Case{"/dev/null", false}, Case{fifo.string(), false}}) {
    // /dev/null is a device and the fifo is a pipe, so neither may be written behind.
    auto writer = OpenAppendWriter(c.path);
    ASSERT_TRUE(writer) << c.path;
    EXPECT_EQ((*writer)->MayWriteBehind(), c.behind) << c.path;
  }

  // The file standard output is sent to, traced to as well.
  const auto out = dir / "out.log";
  WriteFile(out, "");
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(out.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(saved, 0);
  ASSERT_GE(file, 0);
  ::dup2(file, STDOUT_FILENO);
  auto writer = OpenAppendWriter(out.string());
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  ASSERT_TRUE(writer);
  EXPECT_FALSE((*writer)->MayWriteBehind()) << "the file standard output goes to";
}

// Whether the broken-pipe signal is held on this thread.
bool PipeSignalHeld() {
  sigset_t mask;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGPIPE) == 1;
}

// While a record is written behind, a broken pipe on the thread that handed it over is held
// back, so that the process cannot end with the record cut; the next record lets it go.
TEST(LoggerTest, ABrokenPipeIsHeldBackWhileARecordIsWrittenBehind) {
  ASSERT_FALSE(PipeSignalHeld());
  TempDir dir;
  const auto path = dir / "trace.log";
  auto logger = NewFileLogger(path.string());
  logger->HandOver(std::string(kWriteBehindFrom, 'L'), 0);
  // Right after the hand-over, SIGPIPE is blocked on this thread.
  EXPECT_TRUE(PipeSignalHeld());
  logger->Print("next");
  // After the next record the signal is no longer held, and the file shows the large record before
  // that one.
  EXPECT_FALSE(PipeSignalHeld());
  logger.reset();
  EXPECT_EQ(ReadFile(path), std::string(kWriteBehindFrom, 'L') + "\nnext\n");
}

TEST(LoggerTest, ProcessWideLoggerStartsSilentAndCanBeReplaced) {
  // This assumes no earlier test in the process left another logger in place.
  EXPECT_NE(dynamic_cast<NullLogger*>(&Logger()), nullptr);

  std::ostringstream out;
  auto initial = SetLogger(NewStreamLogger(out));
  ASSERT_NE(initial, nullptr);
  EXPECT_NE(dynamic_cast<NullLogger*>(initial.get()), nullptr) << "the replaced logger comes back";
  Logger().Printf("{}", "traced");
  // SetLogger(nullptr) does not leave a null logger: Logger() gives a NullLogger again.
  SetLogger(nullptr);
  EXPECT_NE(dynamic_cast<NullLogger*>(&Logger()), nullptr) << "no logger means no tracing";
  // Putting the initial logger back restores the process state for later tests.
  SetLogger(std::move(initial));
  EXPECT_EQ(out.str(), "traced\n");
}

}  // namespace
}  // namespace offerdesk::common::trace
