/*
 * Saves each variable's earlier value, or its absence, before Set or Unset change it, and puts
 * those values back when the object goes away.
 */
#include "support/scoped_env.h"

#include "common/helpers/environment.h"
#include "support/set_env.h"

namespace offerdesk::testing {

ScopedEnv::~ScopedEnv() {
  // Restores newest first, so a name changed twice ends with its value from before the first
  // change.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      SetEnv(it->first, *it->second);
    } else {
      UnsetEnv(it->first);
    }
  }
}

void ScopedEnv::Remember(const std::string& name) {
  saved_.emplace_back(name, common::helpers::LookupEnv(name));
}

ScopedEnv& ScopedEnv::Set(const std::string& name, const std::string& value) {
  Remember(name);
  SetEnv(name, value);
  return *this;
}

ScopedEnv& ScopedEnv::Unset(const std::string& name) {
  Remember(name);
  UnsetEnv(name);
  return *this;
}

}  // namespace offerdesk::testing
