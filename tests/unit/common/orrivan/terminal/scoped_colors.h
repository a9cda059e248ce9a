#pragma once

#include <memory>
#include <string>

#include "common/orrivan/terminal/color.h"
#include "support/scoped_env.h"

namespace offerdesk::testing {

// Switches colouring on or off for one test through ORRIVAN_COLOR, and puts the process's colour
// state back afterwards.
class ScopedColors {
 public:
  explicit ScopedColors(bool on)
      : env_(std::make_unique<ScopedEnv>()), saved_(common::terminal::UserAskedForColors()) {
    env_->Set(std::string(common::terminal::kColorEnvironmentVariable), on ? "true" : "false");
    common::terminal::SetUserAskedForColors("");
    common::terminal::InitColorSupport();
  }
  ~ScopedColors() {
    env_.reset();
    common::terminal::SetUserAskedForColors(saved_);
    common::terminal::InitColorSupport();
  }
  ScopedColors(const ScopedColors&) = delete;
  ScopedColors& operator=(const ScopedColors&) = delete;

 private:
  std::unique_ptr<ScopedEnv> env_;
  std::string saved_;
};

}  // namespace offerdesk::testing
