#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace offerdesk::tools {

// Someone the sandbox knows: who a token speaks for.
struct SandboxUser {
  std::string name;
  std::string id;
  std::string email;
  std::string org;
  std::string org_id;
  bool admin = false;
};

// A pair of tokens as the authorisation server hands it out.
struct IssuedTokens {
  std::string access_token;  // the bare token, without its type
  std::string refresh_token;
};

// The authorisation server's memory: which access tokens are good and for whom, and which
// refresh tokens may still be exchanged. Access tokens look like JWTs (an unsigned-looking
// header, the user's claims, a random signature) so clients can read the user from them.
// Thread-safe.
class TokenStore {
 public:
  TokenStore();
  // The "iss" claim of the tokens issued from now on: the token endpoint's URL.
  void SetIssuer(std::string issuer);

  // A new pair for `user`.
  IssuedTokens Issue(const SandboxUser& user);
  // The user an access token speaks for; none when the token is unknown or expired.
  std::optional<SandboxUser> Authenticate(std::string_view access_token) const;
  // Exchanges a refresh token for a new pair; the refresh token is used up. None when it is
  // unknown or already used.
  std::optional<IssuedTokens> Refresh(std::string_view refresh_token);
  // Every access token issued so far stops working; refresh tokens keep working.
  void ExpireAccessTokens();
  // The last pair issued for the user named `user_name` (empty texts when none).
  IssuedTokens Latest(const std::string& user_name) const;

 private:
  std::string NewAccessToken(const SandboxUser& user);
  std::string RandomText(size_t bytes);

  struct Access {
    SandboxUser user;
    bool expired = false;
  };
  std::string issuer_;
  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  std::map<std::string, Access, std::less<>> access_;
  std::map<std::string, SandboxUser, std::less<>> refresh_;
  std::map<std::string, IssuedTokens> latest_;
};

// Base64 with the URL alphabet and no padding, as JWT segments use it.
std::string Base64Url(std::string_view bytes);

}  // namespace offerdesk::tools
