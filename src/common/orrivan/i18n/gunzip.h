#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::i18n {

// Largest output Gunzip produces by default: far above any catalogue, small enough that a
// corrupt or hostile stream cannot exhaust memory.
inline constexpr std::size_t kMaxGunzipSize = std::size_t{64} << 20;

// Decompresses a gzip stream (one or more members). A truncated stream gives "unexpected EOF",
// a corrupt one "gzip: <reason>", output above `max_size` "gzip: decompressed size exceeds N
// bytes"; nothing is returned in part.
errors::Expected<std::string> Gunzip(std::span<const unsigned char> data,
                                     std::size_t max_size = kMaxGunzipSize);

}  // namespace offerdesk::common::i18n
