/*
 * On POSIX systems the words are main's argv, copied as they are.
 */
#include "common/helpers/command_line.h"

namespace offerdesk::common::helpers {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace offerdesk::common::helpers
