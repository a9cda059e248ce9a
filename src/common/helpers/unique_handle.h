#pragma once

#include <utility>

namespace offerdesk::common::helpers {

// Owns one descriptor or handle of the system and closes it when it goes, whichever way the
// code that opened it is left. `Traits` names the kind: its `Value` type, the `Invalid()` value
// that holds nothing, and `Close(value)`, true when the close succeeded.
template <class Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  UniqueHandle() noexcept = default;
  // Takes `value` over; an invalid value (a failed open) holds nothing.
  explicit UniqueHandle(Value value) noexcept : value_(value) {}
  ~UniqueHandle() { Close(); }

  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      value_ = other.Release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Value Get() const noexcept { return value_; }
  bool Valid() const noexcept { return value_ != Traits::Invalid(); }
  explicit operator bool() const noexcept { return Valid(); }

  // Gives the value up without closing it.
  Value Release() noexcept { return std::exchange(value_, Traits::Invalid()); }

  // Closes now, for a caller that wants to know whether the close succeeded (a file system may
  // report a failed write only then). True when nothing was held.
  bool Close() noexcept {
    if (!Valid()) return true;
    return Traits::Close(Release());
  }

 private:
  Value value_ = Traits::Invalid();
};

// Closes a file descriptor: close on POSIX, the C runtime's _close on Windows. True on success,
// with errno telling why not.
bool CloseDescriptor(int fd) noexcept;

struct DescriptorTraits {
  using Value = int;
  static constexpr int Invalid() noexcept { return -1; }
  static bool Close(int fd) noexcept { return CloseDescriptor(fd); }
};

// A file descriptor of our own; -1, what a failed open returns, holds nothing.
using UniqueFd = UniqueHandle<DescriptorTraits>;

}  // namespace offerdesk::common::helpers
