#include <cstdlib>
#include <cwchar>

#include "common/helpers/environment.h"
#include "common/helpers/wide.h"

namespace offerdesk::common::helpers {

// The wide environment holds every value as set; the narrow one only what the ANSI code page
// can spell (a home folder named after its user often cannot).
std::optional<std::string> LookupEnv(std::string_view name) {
  const std::optional<std::wstring> wide_name = WidenUTF8(name);
  if (!wide_name) return std::nullopt;
  const wchar_t* value = ::_wgetenv(wide_name->c_str());
  if (value == nullptr) return std::nullopt;
  return NarrowToUTF8(value);
}

std::string Getenv(std::string_view name) { return LookupEnv(name).value_or(""); }

}  // namespace offerdesk::common::helpers
