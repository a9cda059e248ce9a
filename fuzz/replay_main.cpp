// Runs a fuzz target over saved inputs, without fuzzing: every regular file of the directories
// (and every file) named on the command line, in name order. The test build links each target
// with this instead of libFuzzer, so that the corpora and the regression inputs are replayed by
// ctest with the project's own compiler and sanitizers. A broken property or a sanitizer report
// ends the process with a failure; otherwise it prints how many inputs it ran.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(path)) {
      inputs.push_back(path);
    } else if (!std::filesystem::exists(path)) {
      // A target without findings has no regression inputs, and git keeps no empty directory.
      std::printf("replay: no %s\n", argv[i]);
    } else {
      std::fprintf(stderr, "replay: %s is neither a file nor a directory\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.string().c_str());
      return 2;
    }
    // A copy of its own, so that a read past the input's end is caught by the address sanitizer.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  // Nothing to replay means the corpus is missing: a failure, not a quiet pass.
  return inputs.empty() ? 1 : 0;
}
