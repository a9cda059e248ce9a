#include "common/plugin/plugin_runner.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <iostream>

#include "common/orrivan/errors/failure.h"
#include "common/plugin/plugin_context.h"

namespace offerdesk::common::plugin {
namespace {

// The text as a whole decimal number that fits a 32-bit signed integer, if it is one.
bool ParseWholeNumber(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return false;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return res.ec == std::errc() && res.ptr == digits.data() + digits.size();
}

}  // namespace

int ExitStatusForFailure(std::string_view text, std::ostream& out) {
  int32_t status = 0;
  if (ParseWholeNumber(text, status)) return status;
  if (text == errors::kQuietFailureText) return 1;
  out << text << "\n";
  out.flush();
  return 1;
}

int PluginRunner::Run(Plugin& plugin, const std::vector<std::string>& args) {
  const std::string name = plugin.GetMetadata().Name;
  auto context = NewPluginContext(name, config_);
  return plugin.Run(*context, args);
}

int RunCommand(Plugin& plugin, const std::vector<std::string>& args) {
  try {
    auto config = configuration::NewCoreConfig(
        [](const errors::Error& error) { throw errors::Failure("Configuration error: " + error.Message()); });
    PluginRunner runner(std::move(config));
    return runner.Run(plugin, args);
  } catch (const errors::Failure& failure) {
    return ExitStatusForFailure(failure.Text(), std::cout);
  } catch (const std::exception& error) {
    return ExitStatusForFailure(error.what(), std::cout);
  }
}

}  // namespace offerdesk::common::plugin
