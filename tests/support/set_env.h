#pragma once

#include <string>

namespace offerdesk::testing {

// Sets or removes a variable of this process's environment.
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

}  // namespace offerdesk::testing
