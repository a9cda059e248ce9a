#include <cstdlib>

#include "support/set_env.h"

namespace offerdesk::testing {

// The C runtime's copy of the environment is the one getenv reads; an empty value removes the
// variable there, so an empty value proper cannot be set (tests treat the two alike).
void SetEnv(const std::string& name, const std::string& value) { ::_putenv_s(name.c_str(), value.c_str()); }

void UnsetEnv(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

}  // namespace offerdesk::testing
