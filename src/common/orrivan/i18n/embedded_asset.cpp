#include "common/orrivan/i18n/embedded_asset.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/orrivan/i18n/gunzip.h"

namespace offerdesk::common::i18n {

namespace {

std::string WithForwardSlashes(std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  return canonical;
}

const EmbeddedAsset* Lookup(std::span<const EmbeddedAsset> assets, std::string_view name) {
  const std::string canonical = WithForwardSlashes(name);
  for (const EmbeddedAsset& asset : assets) {
    if (asset.name == canonical) return &asset;
  }
  return nullptr;
}

// A name double-quoted with backslash escapes, as error texts show quoted names.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

errors::Expected<std::string> FindAsset(std::span<const EmbeddedAsset> assets, std::string_view name) {
  const EmbeddedAsset* asset = Lookup(assets, name);
  if (asset == nullptr) {
    return errors::Fail(errors::Kind::kNotExist, fmt::format("Asset {} not found", name));
  }
  auto bytes = Gunzip(asset->gzip);
  if (!bytes) {
    errors::Error read_error = errors::Error::Wrap(
        fmt::format("Read {}: {}", Quote(asset->name), bytes.error().Message()), bytes.error());
    std::string message = fmt::format("Asset {} can't read by error: {}", name, read_error.Message());
    return errors::Fail(errors::Error::Wrap(std::move(message), std::move(read_error)));
  }
  return bytes;
}

bool HasAsset(std::span<const EmbeddedAsset> assets, std::string_view name) {
  return Lookup(assets, name) != nullptr;
}

}  // namespace offerdesk::common::i18n
