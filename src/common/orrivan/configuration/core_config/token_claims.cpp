#include "common/orrivan/configuration/core_config/token_claims.h"

#include <optional>
#include <vector>

#include "common/json/json_reader.h"

namespace offerdesk::common::configuration {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  // Token payloads are base64url; their '-' and '_' stand where the standard alphabet has
  // '+' and '/'.
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Decodes padded base64; nullopt on any character outside the alphabet or bad padding.
std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    if (last && text[i + 3] == '=') padding = (text[i + 2] == '=') ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int sextet = 0;
      if (k < 4 - static_cast<size_t>(padding)) {
        sextet = SextetOf(text[i + k]);
        if (sextet < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(sextet);
    }
    out.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

}  // namespace

TokenClaims DecodeTokenClaims(std::string_view access_token) {
  const auto words = Split(access_token, ' ');
  if (words.size() < 2) return {};
  const auto segments = Split(words[1], '.');
  if (segments.size() < 3) return {};

  std::string payload(segments[1]);
  if (payload.size() % 4 == 2) payload += "==";
  if (payload.size() % 4 == 3) payload += "=";
  const auto decoded = DecodeBase64(payload);
  if (!decoded) return {};

  const auto document = json::Parse(*decoded);
  if (!document || !document->is_object()) return {};
  TokenClaims claims;
  const auto take = [&](const char* name, std::string& out) {
    const auto it = document->find(name);
    if (it == document->end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!take("user_name", claims.user_name) || !take("email", claims.email) ||
      !take("user_id", claims.user_id)) {
    return {};
  }
  return claims;
}

}  // namespace offerdesk::common::configuration
