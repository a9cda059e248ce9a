#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace offerdesk::testing {

struct ProcessResult {
  int status = -1;  // exit status; -1 when killed or not started
  std::string out;
  std::string err;
};

// Runs a program with arguments, the current environment changed by `env` (a value of
// std::nullopt removes the variable), `input` on standard input (closed afterwards), and
// collects both output streams. A run that lasts longer than `timeout_seconds` is killed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& env = {},
                         const std::string& input = "", int timeout_seconds = 60);

}  // namespace offerdesk::testing
