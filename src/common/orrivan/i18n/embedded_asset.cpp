/*
 * Resolves an asset name to an entry of a generated table and, on request, decompresses its bytes.
 * FindAsset and HasAsset share one linear lookup, so they agree on which names exist; only
 * FindAsset decompresses.
 */
#include "common/orrivan/i18n/embedded_asset.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/helpers/quote.h"
#include "common/orrivan/i18n/gunzip.h"

namespace offerdesk::common::i18n {

namespace {

std::string WithForwardSlashes(std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  return canonical;
}

// Linear scan in table order, where the first entry with an equal name wins. Only the query is
// rewritten, so stored names must already use "/".
const EmbeddedAsset* Lookup(std::span<const EmbeddedAsset> assets, std::string_view name) {
  const std::string canonical = WithForwardSlashes(name);
  for (const EmbeddedAsset& asset : assets) {
    if (asset.name == canonical) return &asset;
  }
  return nullptr;
}

}  // namespace

errors::Expected<std::string> FindAsset(std::span<const EmbeddedAsset> assets, std::string_view name) {
  const EmbeddedAsset* asset = Lookup(assets, name);
  if (asset == nullptr) {
    return errors::Fail(errors::Kind::kNotExist, fmt::format("Asset {} not found", name));
  }
  // Gunzip runs with its default size limit on every call, and the result is not cached.
  auto bytes = Gunzip(asset->gzip);
  if (!bytes) {
    errors::Error read_error = errors::Error::Wrap(
        fmt::format("Read {}: {}", helpers::Quote(asset->name), bytes.error().Message()), bytes.error());
    std::string message = fmt::format("Asset {} can't read by error: {}", name, read_error.Message());
    return errors::Fail(errors::Error::Wrap(std::move(message), std::move(read_error)));
  }
  return bytes;
}

bool HasAsset(std::span<const EmbeddedAsset> assets, std::string_view name) {
  return Lookup(assets, name) != nullptr;
}

}  // namespace offerdesk::common::i18n
