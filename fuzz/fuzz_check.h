#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Shared by the fuzz targets (fuzz/*_fuzz.cpp): each defines LLVMFuzzerTestOneInput, which
// libFuzzer drives in the fuzzing build and replay_main.cpp in the test build.

// A property that must hold for every input; a broken one is a finding like a crash.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace offerdesk::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A secret value the targets plant in their inputs and look for in what comes out. It holds no
// byte that ends a value in any masking rule (blank, '&', quote, bracket, comma), so that a
// masker either hides all of it or misses it.
inline constexpr std::string_view kPlantedSecret = "Pl4nt3dS3cr3tV4lu3";

// A small number below `count` drawn from the input, to vary how a target builds on it; another
// `salt` draws another number from the same input.
inline std::size_t Choice(std::string_view text, std::size_t count, std::uint64_t salt = 0) {
  std::uint64_t hash = 14695981039346656037ULL ^ (salt * 0x9E3779B97F4A7C15ULL);
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  hash ^= hash >> 29;
  return count == 0 ? 0 : static_cast<std::size_t>(hash % count);
}

}  // namespace offerdesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
