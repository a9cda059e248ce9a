/*
 * Changes the process environment through POSIX calls; SetEnv always overwrites an existing value.
 */
#include <cstdlib>

#include "support/set_env.h"

namespace offerdesk::testing {

void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace offerdesk::testing
