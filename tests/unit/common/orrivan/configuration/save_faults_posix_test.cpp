// The files this program saves (the host's core configuration and login file, the plug-in's own
// configuration) under the faults a shared machine brings: the saving process killed at any
// moment, a full disk, two processes saving at once. Whatever happens, the file is one whole
// document, the old one or the new one.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/orrivan/configuration/core_config/core_config.h"
#include "common/plugin/plugin_config.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace offerdesk::common::configuration {
namespace {

namespace fs = std::filesystem;
using offerdesk::testing::ReadFile;
using offerdesk::testing::ScopedEnv;
using offerdesk::testing::TempDir;

// Saves the document whose one changing value is the argument; returns the error the user would
// be shown, empty when the save succeeded.
using Save = std::function<std::string(const std::string& value)>;

// One of the files, reached the way the program reaches it: through its store.
struct SavedFile {
  std::string name;
  // Where the file is under the test's directory.
  fs::path relative;
  // Opens a store on the file under `root` (loaded on its first save).
  std::function<Save(const fs::path& root)> open;
};

Save CoreConfigSave(const fs::path& root, bool login) {
  auto error = std::make_shared<std::string>();
  std::shared_ptr<ReadWriter> config =
      NewCoreConfigFromPath((root / ".orrivan/config.json").string(), [error](const errors::Error& e) {
        if (error->empty()) *error = e.Message();
      });
  return [config, error, login](const std::string& value) {
    error->clear();
    if (login) {
      config->SetAccessToken("bearer " + value);
    } else {
      config->SetLocale(value);
    }
    return *error;
  };
}

const std::vector<SavedFile>& SavedFiles() {
  static const std::vector<SavedFile> files = {
      {"core configuration", ".orrivan/config.json",
       [](const fs::path& root) { return CoreConfigSave(root, false); }},
      {"login file", "cf/.cf/config.json", [](const fs::path& root) { return CoreConfigSave(root, true); }},
      {"plug-in configuration", ".orrivan/plugins/offerdesk/config.json",
       [](const fs::path& root) -> Save {
         std::shared_ptr<plugin::PluginConfig> config =
             plugin::NewPluginConfig((root / ".orrivan/plugins/offerdesk/config.json").string());
         return [config](const std::string& value) {
           auto saved = config->Set("ConsoleApiEndpoint", value);
           return saved ? std::string() : saved.error().Message();
         };
       }},
  };
  return files;
}

// Names in a directory that are neither the file nor a directory: what saves left behind.
std::vector<std::string> Strays(const fs::path& file) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path() != file && !entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Tells which of the two documents a file holds without printing kilobytes of them.
std::string Which(const std::string& contents, const std::string& a, const std::string& b) {
  if (contents == a) return "old";
  if (contents == b) return "new";
  return "neither: " + std::to_string(contents.size()) + " bytes starting " + contents.substr(0, 60);
}

class SaveFaultsTest : public ::testing::TestWithParam<SavedFile> {
 protected:
  SaveFaultsTest() { env_.Set("CF_HOME", (dir_ / "cf").string()); }

  fs::path File() const { return dir_ / GetParam().relative.string(); }

  // Saves `value` through a fresh store; the file's bytes afterwards.
  std::string SaveWhole(const std::string& value) {
    const std::string error = GetParam().open(dir_.path())(value);
    EXPECT_EQ(error, "") << value.substr(0, 20);
    return ReadFile(File());
  }

  // Starts a process that saves `a` and `b` in turn through one store, `rounds` times each, or
  // without end when `rounds` is 0; returns once its first save is done. It ends with status 0
  // after its rounds, 1 when a save failed.
  pid_t StartSaver(const std::string& a, const std::string& b, int rounds) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      Save save = GetParam().open(dir_.path());
      for (long i = 0; rounds == 0 || i < 2L * rounds; ++i) {
        if (!save(i % 2 == 0 ? b : a).empty()) std::_Exit(1);
        if (i == 0) {
          [[maybe_unused]] const auto n = ::write(ready[1], "!", 1);
          ::close(ready[1]);
        }
      }
      std::_Exit(0);
    }
    ::close(ready[1]);
    char byte;
    [[maybe_unused]] const auto n = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return pid;
  }

  TempDir dir_;
  ScopedEnv env_;
  // Large enough that a save takes a while to write.
  const std::string old_value_ = std::string(96 * 1024, 'o');
  const std::string new_value_ = std::string(96 * 1024, 'n');
};

TEST_P(SaveFaultsTest, KilledAtAnyMomentLeavesTheOldOrTheNewDocument) {
  const std::string new_doc = SaveWhole(new_value_);
  const std::string old_doc = SaveWhole(old_value_);
  ASSERT_NE(old_doc, new_doc);
  ASSERT_EQ(SaveWhole(new_value_), new_doc) << "a document comes out the same each time";
  ASSERT_EQ(SaveWhole(old_value_), old_doc);

  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  constexpr int kRuns = 100;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t saver = StartSaver(old_value_, new_value_, 0);
    ASSERT_GT(saver, 0);
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver failed on its own, run " << run;

    const std::string now = ReadFile(File());
    ASSERT_TRUE(now == old_doc || now == new_doc) << "run " << run << ": " << Which(now, old_doc, new_doc);
    // At most the temporary file of the save just killed; the next save removes it.
    ASSERT_LE(Strays(File()).size(), 1u) << "run " << run;
  }

  EXPECT_EQ(SaveWhole(old_value_), old_doc);
  EXPECT_EQ(Strays(File()), std::vector<std::string>{});
}

TEST_P(SaveFaultsTest, TwoProcessesSavingAtOnceNeverTearTheFile) {
  const std::string a_doc = SaveWhole(std::string(64 * 1024, 'a'));
  const std::string b_doc = SaveWhole(std::string(64 * 1024, 'b'));
  // Each process saves its own document again and again while the file is read.
  const pid_t first = StartSaver(std::string(64 * 1024, 'a'), std::string(64 * 1024, 'a'), 100);
  const pid_t second = StartSaver(std::string(64 * 1024, 'b'), std::string(64 * 1024, 'b'), 100);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  int running = 2;
  int first_status = -1;
  int second_status = -1;
  while (running > 0) {
    const std::string now = ReadFile(File());
    EXPECT_TRUE(now == a_doc || now == b_doc) << Which(now, a_doc, b_doc);
    if (first_status == -1 && ::waitpid(first, &first_status, WNOHANG) == first) --running;
    if (second_status == -1 && ::waitpid(second, &second_status, WNOHANG) == second) --running;
  }
  EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0);
  const std::string last = ReadFile(File());
  EXPECT_TRUE(last == a_doc || last == b_doc) << Which(last, a_doc, b_doc);
  EXPECT_EQ(Strays(File()), std::vector<std::string>{});
}

// A small tmpfs of our own, so that the disk can be filled without touching the machine's.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directories(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0700") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  // Takes every byte left, in a file of its own.
  void Fill() {
    const int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    for (std::size_t size : {block.size(), std::size_t{1}}) {
      while (::write(fd, block.data(), size) > 0) {
      }
    }
    ::close(fd);
  }
  void Free() { fs::remove(where_ / "filler"); }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string error_;
};

TEST_P(SaveFaultsTest, FullDiskFailsTheSaveClearlyAndKeepsTheOldFile) {
  SmallDisk disk(dir_ / "disk");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << disk.error()
                 << "); this needs root with the right to mount, as CI has";
  }
  env_.Set("CF_HOME", (dir_ / "disk" / "cf").string());
  const fs::path file = dir_ / "disk" / GetParam().relative.string();
  Save save = GetParam().open(dir_ / "disk");
  ASSERT_EQ(save("kept"), "");
  const std::string old_doc = ReadFile(file);

  disk.Fill();
  const std::string error = save(std::string(64 * 1024, 'x'));

  const std::string wrapper =
      GetParam().name == "plug-in configuration" ? "Failed to set the value of 'ConsoleApiEndpoint' -  " : "";
  EXPECT_EQ(error, wrapper + "write " + file.string() + ": no space left on device");
  EXPECT_EQ(ReadFile(file), old_doc);
  EXPECT_EQ(Strays(file), std::vector<std::string>{});

  // With room again, the same store saves.
  disk.Free();
  EXPECT_EQ(save(std::string(64 * 1024, 'x')), "");
  EXPECT_NE(ReadFile(file).find(std::string(64 * 1024, 'x')), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFaultsTest, ::testing::ValuesIn(SavedFiles()),
                         [](const ::testing::TestParamInfo<SavedFile>& param_info) {
                           std::string name;
                           for (const char c : param_info.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace offerdesk::common::configuration
