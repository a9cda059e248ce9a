#pragma once

#include <system_error>
#include <thread>

namespace offerdesk::common::helpers {

// Runs `second` on a thread of its own while `first` runs on the caller's, and returns once both
// are done: for a pass over a text of megabytes split in two, when the other core would idle. When
// no thread can be had, both run here, `first` then `second`. Neither may throw.
template <class First, class Second>
void SideBySide(First&& first, Second&& second) {
  std::thread thread;
  try {
    thread = std::thread([&second] { second(); });
  } catch (const std::system_error&) {
    first();
    second();
    return;
  }
  first();
  thread.join();
}

}  // namespace offerdesk::common::helpers
