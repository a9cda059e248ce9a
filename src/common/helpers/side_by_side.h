#pragma once

#include <cstddef>
#include <thread>
#include <type_traits>

namespace offerdesk::common::helpers {

// A pass over fewer bytes than this is not split for SideBySide: below it, starting a thread
// costs about what the second half saves.
inline constexpr std::size_t kSideBySideFrom = std::size_t{1} << 20;

// Runs `second` on a thread of its own while `first` runs on the caller's, and returns once both
// are done: for a pass over a text of megabytes split in two, when the other core would idle. When
// no thread can be had, both run here, `first` then `second`.
template <class First, class Second>
requires std::is_nothrow_invocable_v<First&> && std::is_nothrow_invocable_v<Second&>
void SideBySide(First&& first, Second&& second) {
  std::thread thread;
  try {
    thread = std::thread([&second] { second(); });
  } catch (...) {
    first();
    second();
    return;
  }
  first();
  thread.join();
}

}  // namespace offerdesk::common::helpers
