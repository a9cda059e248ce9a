#include <cstdlib>
#include <optional>

#include "common/helpers/wide.h"
#include "support/set_env.h"

namespace offerdesk::testing {

namespace {

std::wstring Wide(const std::string& text) {
  return common::helpers::WidenUTF8(text).value_or(std::wstring());
}

}  // namespace

// Through the wide environment, which the program reads. An empty value removes the variable
// there, so an empty value proper cannot be set (tests treat the two alike).
void SetEnv(const std::string& name, const std::string& value) {
  ::_wputenv_s(Wide(name).c_str(), Wide(value).c_str());
}

void UnsetEnv(const std::string& name) { ::_wputenv_s(Wide(name).c_str(), L""); }

}  // namespace offerdesk::testing
