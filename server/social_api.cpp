/*
 * Loads the social accounts, matches access tokens to them and writes the JSON replies. load
 * checks the entries and fills accounts_, which no later method changes, so pointers from byToken
 * and byId last until the object is destroyed, moved from or assigned over. issue adds login
 * tokens to issued_, which copies of the object share and its mutex guards. byToken searches the
 * file's digests first, then the issued ones.
 */
#include "server/social_api.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plumora::server {

using nlohmann::json;

namespace {

// A missing key reads as empty, but a present value that is not a string, even null, makes the
// whole load fail.
std::string text(const json& account, const char* key) {
  const auto it = account.find(key);
  if (it == account.end()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("social account field ") + key + " must be text");
  return it->get<std::string>();
}

// Gathers the differences of all byte pairs instead of stopping at the first, so the time taken
// does not tell how many leading characters matched. The length test also keeps b[i] in range.
bool sameDigest(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string sha256Hex(const std::string& input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // Each byte gives two digits, high half first: 0x3f becomes "3f". The 32 bytes of SHA-256 thus
  // make the 64 digits that load demands.
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

SocialAccounts SocialAccounts::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read social accounts " + file.string());
  std::stringstream content;
  content << in.rdbuf();
  // With exceptions turned off, malformed JSON gives a discarded value, which fails the is_object
  // test below and so ends in the same error as a wrong layout.
  const json root = json::parse(content.str(), nullptr, false);
  if (!root.is_object() || !root.contains("accounts") || !root["accounts"].is_array())
    throw std::runtime_error("social accounts file needs an \"accounts\" list");

  SocialAccounts result;
  for (const auto& entry : root["accounts"]) {
    if (!entry.is_object()) throw std::runtime_error("every social account must be an object");
    SocialAccount account{text(entry, "tokenSha256"),
                          text(entry, "id"),
                          text(entry, "name"),
                          text(entry, "first_name"),
                          text(entry, "last_name"),
                          text(entry, "email"),
                          {}};
    // The id may not be empty because byToken uses an empty id to mean that no issued token
    // matched.
    if (account.tokenSha256.size() != 64 || account.id.empty())
      throw std::runtime_error("every social account needs an id and a 64-digit tokenSha256");
    // sha256Hex writes lowercase digits and sameDigest compares exact bytes, so an uppercase
    // digest from the file would never match without this.
    for (auto& c : account.tokenSha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.contains("friends")) {
      if (!entry["friends"].is_array()) throw std::runtime_error("friends must be a list of ids");
      for (const auto& id : entry["friends"]) {
        if (!id.is_string()) throw std::runtime_error("friends must be a list of ids");
        account.friends.push_back(id.get<std::string>());
      }
    }
    result.accounts_.push_back(std::move(account));
  }
  return result;
}

std::string SocialAccounts::issue(const std::string& id) {
  // An unknown id leaves nothing behind: the check comes before a token is made or stored.
  if (!byId(id)) return {};
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 0xf];
  }
  // Only the map needs the lock. The plain token leaves through the return value, and just its
  // digest stays here.
  std::lock_guard lock(issued_->mutex);
  issued_->accountByDigest[sha256Hex(token)] = id;
  return token;
}

const SocialAccount* SocialAccounts::byToken(const std::string& token) const {
  if (token.empty()) return nullptr;
  const std::string digest = sha256Hex(token);
  const SocialAccount* found = nullptr;
  // The loop runs on after a match, so its length does not show where the account stands; if two
  // entries share a digest, the later one wins.
  for (const auto& account : accounts_)
    if (sameDigest(account.tokenSha256, digest)) found = &account;
  if (found) return found;
  // The id is copied out under the lock, so the account lookup below can run after it is released.
  std::string id;
  {
    std::lock_guard lock(issued_->mutex);
    for (const auto& [issuedDigest, accountId] : issued_->accountByDigest)
      if (sameDigest(issuedDigest, digest)) id = accountId;
  }
  return id.empty() ? nullptr : byId(id);
}

const SocialAccount* SocialAccounts::byId(const std::string& id) const {
  for (const auto& account : accounts_)
    if (account.id == id) return &account;
  return nullptr;
}

std::string SocialAccounts::profileJson(const SocialAccount& account, const std::string& fields) const {
  json profile = json::object();
  // Names must match exactly and unknown ones are skipped: "id,age" yields only the id, and so
  // does "id, name", because of the space. An empty email is left out, while the other fields
  // appear even when empty.
  std::stringstream list(fields.empty() ? "id,name" : fields);
  std::string field;
  while (std::getline(list, field, ',')) {
    if (field == "id")
      profile["id"] = account.id;
    else if (field == "name")
      profile["name"] = account.name;
    else if (field == "first_name")
      profile["first_name"] = account.firstName;
    else if (field == "last_name")
      profile["last_name"] = account.lastName;
    else if (field == "email" && !account.email.empty())
      profile["email"] = account.email;
  }
  return profile.dump();
}

std::string SocialAccounts::friendsJson(const SocialAccount& account) const {
  json data = json::array();
  for (const auto& id : account.friends) {
    // A friend without an account of their own stays in the list with an empty name.
    const SocialAccount* known = byId(id);
    data.push_back({{"id", id}, {"name", known ? known->name : ""}});
  }
  return json{{"data", data}}.dump();
}

}  // namespace plumora::server
