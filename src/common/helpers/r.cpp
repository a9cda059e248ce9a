#include "common/helpers/r.h"

#include <fstream>
#include <optional>

namespace offerdesk::common::helpers {

namespace {

constexpr std::string_view kPlaceholder = "${COMMAND_NAME}";

// Set at start-up and read afterwards on the main thread (a reader thread never uses it).
std::optional<std::string>& Name() {
  static std::optional<std::string> name;
  return name;
}

// Systems without /proc give no file and so the empty name.
std::string FirstArgumentFromSystem() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string first;
  if (cmdline) std::getline(cmdline, first, '\0');
  return first;
}

}  // namespace

void SetInvocationName(std::string name) { Name() = std::move(name); }

std::string InvocationName() {
  std::optional<std::string>& name = Name();
  if (!name) name = FirstArgumentFromSystem();
  return *name;
}

std::string R(std::string_view text) {
  if (text.find(kPlaceholder) == std::string_view::npos) return std::string(text);
  const std::string name = InvocationName();
  std::string out;
  std::size_t start = 0;
  for (std::size_t pos; (pos = text.find(kPlaceholder, start)) != std::string_view::npos;
       start = pos + kPlaceholder.size()) {
    out.append(text, start, pos - start);
    out += name;
  }
  out.append(text, start);
  return out;
}

}  // namespace offerdesk::common::helpers
