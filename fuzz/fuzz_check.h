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

// A small number drawn from the input, to vary how a target builds on it.
inline std::size_t Choice(std::string_view text, std::size_t count) {
  std::size_t sum = 0;
  for (const unsigned char c : text) sum = sum * 31 + c;
  return count == 0 ? 0 : sum % count;
}

}  // namespace offerdesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
