// The broker document of the broker commands, from any argument and any file: JSON text or a
// file name (standard input, "-", is read as a file is), the parse, then the checks. Every input ends either
// with a document that passed or with one failure message through the UI: never a crash or another exception;
// and a password typed in the argument is never quoted back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "common/orrivan/errors/failure.h"
#include "fuzz_check.h"
#include "plugin/commands/json_input.h"
#include "support/recording_ui.h"

namespace {

using offerdesk::fuzz::AsText;
using offerdesk::fuzz::kPlantedSecret;
using offerdesk::testing::RecordingUI;
namespace commands = offerdesk::plugin::commands;

// A directory of the target's own: the file the input is written to, and an empty directory in
// which an argument taken for a file name finds nothing but that directory.
struct Workspace {
  std::filesystem::path document;
  std::filesystem::path empty;

  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "offerdesk-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path root(pattern);
    empty = root / "empty";
    std::filesystem::create_directory(empty);
    document = root / "document.json";
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(empty.parent_path(), ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
};

const Workspace& TheWorkspace() {
  static const Workspace workspace;
  return workspace;
}

// Runs `body` in the empty directory and comes back: libFuzzer reads its corpus by relative names.
template <class Body>
void InEmptyDirectory(Body body) {
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(TheWorkspace().empty);
  body();
  std::filesystem::current_path(back);
}

// The failure message the argument leads to, or nothing when its document passes the checks.
std::optional<std::string> Load(const std::string& argument) {
  RecordingUI ui;
  try {
    const nlohmann::json document = commands::marshalJsonInCommand(argument, ui);
    FUZZ_CHECK(document.is_object());
    commands::checkBrokerDocument(document, ui);
  } catch (const offerdesk::common::errors::Failure&) {
    FUZZ_CHECK(ui.failure.has_value());
    return ui.failure;
  }
  FUZZ_CHECK(!ui.failure.has_value());
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(AsText(data, size));
  const Workspace& workspace = TheWorkspace();

  // The input as the file's contents.
  {
    std::ofstream out(workspace.document, std::ios::binary | std::ios::trunc);
    out << input;
  }
  Load(workspace.document.string());

  // The input as the argument: JSON text, or a name that finds nothing in the empty directory.
  // "-" would read the fuzzer's own standard input.
  if (input.find('/') == std::string::npos && input != commands::kStandardInputArgument) {
    InEmptyDirectory([&] { Load(input); });
  }

  // A password typed in the argument never comes back in the message, whatever follows it.
  if (input.find(kPlantedSecret) == std::string::npos) {
    const std::string secret(kPlantedSecret);
    for (const std::string& argument :
         {"{\"auth_password\":\"" + secret + "\"," + input,
          "{ \"auth_password\" : \"" + secret + "\" " + input, "auth_password=" + secret + " " + input}) {
      if (argument.find('/') != std::string::npos) continue;
      InEmptyDirectory([&] {
        const auto failure = Load(argument);
        if (failure) FUZZ_CHECK(failure->find(kPlantedSecret) == std::string::npos);
      });
    }
  }
  return 0;
}
