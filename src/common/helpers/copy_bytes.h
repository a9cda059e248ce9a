#pragma once

#include <cstddef>
#include <cstring>

namespace offerdesk::common::helpers {

// Copies `n` bytes from `from` to `to`, which do not overlap: what std::memcpy does, inline and
// without a call for the up to 32 bytes of a table cell or a name, where the call would cost more
// than the copy. Each size up to 32 is done by two fixed-size copies that may overlap each other
// (a load and a store each); nothing is read or written outside the n bytes.
inline void CopyBytes(void* to, const void* from, std::size_t n) {
  auto* const out = static_cast<unsigned char*>(to);
  const auto* const in = static_cast<const unsigned char*>(from);
  const auto pair = [&]<std::size_t kSize>() {
    unsigned char head[kSize];
    unsigned char tail[kSize];
    std::memcpy(head, in, kSize);
    std::memcpy(tail, in + n - kSize, kSize);
    std::memcpy(out, head, kSize);
    std::memcpy(out + n - kSize, tail, kSize);
  };
  if (n > 32) {
    std::memcpy(out, in, n);
  } else if (n >= 16) {
    pair.template operator()<16>();
  } else if (n >= 8) {
    pair.template operator()<8>();
  } else if (n >= 4) {
    pair.template operator()<4>();
  } else if (n != 0) {
    // One to three bytes: the first, the middle one and the last, some of them the same.
    const unsigned char first = in[0];
    const unsigned char middle = in[n / 2];
    const unsigned char last = in[n - 1];
    out[0] = first;
    out[n / 2] = middle;
    out[n - 1] = last;
  }
}

}  // namespace offerdesk::common::helpers
