// A stand-in for the social network's HTTP API, for the game's emulated
// social SDK: the player's profile and friend list, given a valid access
// token. Tokens are kept only as SHA-256 digests.
#pragma once

#include <filesystem>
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

  /// The account whose token this is, comparing digests in constant time.
  const SocialAccount* byToken(const std::string& token) const;
  const SocialAccount* byId(const std::string& id) const;

  /// Profile reply: the requested `fields` (comma-separated) among id,
  /// name, first_name, last_name and email; "id,name" when empty.
  std::string profileJson(const SocialAccount& account, const std::string& fields) const;
  /// Friend-list reply {"data": [{"id", "name"}]}.
  std::string friendsJson(const SocialAccount& account) const;

private:
  std::vector<SocialAccount> accounts_;
};

std::string sha256Hex(const std::string& text);

}  // namespace plumora::server
