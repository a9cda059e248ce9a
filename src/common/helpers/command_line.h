#pragma once

#include <string>
#include <vector>

namespace offerdesk::common::helpers {

// The process's command line as UTF-8 words, the program's name first. POSIX systems hand
// main the bytes as typed; Windows hands it the ANSI code page's rendering, which loses every
// character outside it, so there the words are read again from the wide command line.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace offerdesk::common::helpers
