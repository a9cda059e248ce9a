/*
 * Rebuilds the words from the wide command line, split by the system, and converts each to UTF-8.
 */
#include "common/helpers/command_line.h"

// windows.h first: shellapi.h depends on it.
#include <windows.h>

#include <shellapi.h>

#include "common/helpers/wide.h"

namespace offerdesk::common::helpers {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Should the system fail to split it, the narrow argv is the fallback.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) words.push_back(NarrowToUTF8(wide[i]));
  ::LocalFree(wide);
  return words;
}

}  // namespace offerdesk::common::helpers
