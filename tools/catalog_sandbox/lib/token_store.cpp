/*
 * Issues and remembers sandbox tokens. Issue builds an access token shaped like a JWT and a random
 * refresh token, records both against the user, and stores the pair as that user's latest. Refresh
 * consumes a refresh token and then calls Issue. One mutex guards the maps, the random generator
 * and the issuer; Refresh releases it before calling Issue, which locks it again.
 */
#include "token_store.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "common/helpers/base64.h"

namespace offerdesk::tools {

// Strips the trailing padding, then maps + to - and / to _.
std::string Base64Url(std::string_view bytes) {
  std::string text = common::helpers::Base64Encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

TokenStore::TokenStore() : random_(std::random_device{}()) {}

void TokenStore::SetIssuer(std::string issuer) {
  std::lock_guard lock(mutex_);
  issuer_ = std::move(issuer);
}

// Each byte is the low 8 bits of a 64-bit draw. Example: 16 bytes encode to 24 Base64 characters,
// 22 once the padding is stripped. Callers must hold mutex_, since random_ is shared.
std::string TokenStore::RandomText(size_t bytes) {
  std::string raw(bytes, '\0');
  for (char& c : raw) c = static_cast<char>(random_() & 0xff);
  return Base64Url(raw);
}

// Reads issuer_ without locking; this is only correct because Issue, the only caller, holds
// mutex_. Authenticate checks only the expired flag, never exp, and the third segment is random
// rather than computed from the first two.
std::string TokenStore::NewAccessToken(const SandboxUser& user) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const nlohmann::ordered_json header = {{"alg", "HS256"}, {"kid", "sandbox-key"}, {"typ", "JWT"}};
  nlohmann::ordered_json claims = {
      {"jti", RandomText(16)},
      {"sub", user.id},
      {"scope", user.admin ? nlohmann::json{"openid", "cloud_controller.admin", "cloud_controller.read"}
                           : nlohmann::json{"openid", "cloud_controller.read"}},
      {"client_id", "cf"},
      {"cid", "cf"},
      {"grant_type", "password"},
      {"user_id", user.id},
      {"origin", "uaa"},
      {"user_name", user.name},
      {"email", user.email},
      {"iat", now},
      {"exp", now + 12 * 3600},
      {"iss", issuer_},
  };
  return Base64Url(header.dump()) + "." + Base64Url(claims.dump()) + "." + RandomText(32);
}

IssuedTokens TokenStore::Issue(const SandboxUser& user) {
  std::lock_guard lock(mutex_);
  IssuedTokens tokens{NewAccessToken(user), RandomText(24) + "-r"};
  access_[tokens.access_token] = Access{user, false};
  refresh_[tokens.refresh_token] = user;
  latest_[user.name] = tokens;
  return tokens;
}

std::optional<SandboxUser> TokenStore::Authenticate(std::string_view access_token) const {
  std::lock_guard lock(mutex_);
  auto it = access_.find(access_token);
  if (it == access_.end() || it->second.expired) return std::nullopt;
  return it->second.user;
}

// The refresh token is erased under the lock before Issue runs, so a second use of the same token
// finds nothing and returns nullopt.
std::optional<IssuedTokens> TokenStore::Refresh(std::string_view refresh_token) {
  SandboxUser user;
  {
    std::lock_guard lock(mutex_);
    auto it = refresh_.find(refresh_token);
    if (it == refresh_.end()) return std::nullopt;
    user = it->second;
    refresh_.erase(it);
  }
  return Issue(user);
}

void TokenStore::ExpireAccessTokens() {
  std::lock_guard lock(mutex_);
  for (auto& [token, access] : access_) access.expired = true;
}

IssuedTokens TokenStore::Latest(const std::string& user_name) const {
  std::lock_guard lock(mutex_);
  auto it = latest_.find(user_name);
  return it == latest_.end() ? IssuedTokens{} : it->second;
}

}  // namespace offerdesk::tools
