// A stand-in for the social network's HTTP API, for the game's emulated
// social SDK: the player's profile and friend list, given a valid access
// token. Tokens are kept only as SHA-256 digests.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plumora::server {

struct SocialAccount {
  std::string tokenSha256;  ///< lowercase hex digest of the access token
  std::string id;
  std::string name;
  std::string firstName;
  std::string lastName;
  std::string email;
  std::vector<std::string> friends;  ///< ids
};

class SocialAccounts {
public:
  /// Reads {"accounts": [{"tokenSha256", "id", "name", "first_name",
  /// "last_name", "email", "friends": [ids]}]}; throws std::runtime_error.
  static SocialAccounts load(const std::filesystem::path& file);

  /// A fresh random token for the account with this id, as the login sheet's
  /// "allow" gets it; empty when no such account. Kept as a digest, in memory
  /// only: a restarted server asks the player to log in again.
  std::string issue(const std::string& id);

  /// The account whose token this is, comparing digests in constant time.
  const SocialAccount* byToken(const std::string& token) const;
  const SocialAccount* byId(const std::string& id) const;

  /// Profile reply: the requested `fields` (comma-separated) among id,
  /// name, first_name, last_name and email; "id,name" when empty.
  std::string profileJson(const SocialAccount& account, const std::string& fields) const;
  /// Friend-list reply {"data": [{"id", "name"}]}.
  std::string friendsJson(const SocialAccount& account) const;

private:
  struct Issued {
    std::mutex mutex;
    std::map<std::string, std::string> accountByDigest;
  };
  std::vector<SocialAccount> accounts_;
  std::shared_ptr<Issued> issued_ = std::make_shared<Issued>();
};

std::string sha256Hex(const std::string& text);

}  // namespace plumora::server
