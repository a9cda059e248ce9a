#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::i18n {

// A file stored in the executable: its asset name (folders joined with "/") and its bytes as
// one gzip stream. Tables of these are generated at build time from the catalogue folders.
struct EmbeddedAsset {
  std::string_view name;
  std::span<const unsigned char> gzip;
};

// The decompressed bytes of the asset called `name` in `assets`. Backslashes in `name` are read
// as "/", so names joined with the Windows separator find the same asset. Errors:
//   "Asset <name> not found"
//   "Asset <name> can't read by error: Read \"<asset name>\": <gzip error>"
// with `name` as passed.
errors::Expected<std::string> FindAsset(std::span<const EmbeddedAsset> assets, std::string_view name);

// True when `assets` holds an asset called `name` (same backslash rule), without decompressing.
bool HasAsset(std::span<const EmbeddedAsset> assets, std::string_view name);

}  // namespace offerdesk::common::i18n
