// Secrets kept at rest: AES-256-GCM under a per-install key held in a file that
// only its owner may read. A value sealed here is unreadable without that file,
// and any change to it is detected rather than decrypted into garbage.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class SecretBox {
public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr const char* kPrefix = "sealed1:";

  /// Reads the key from `keyFile`, or makes a new random one there with owner-only
  /// permissions when the file is missing or not a key.
  explicit SecretBox(const std::filesystem::path& keyFile);
  /// False when no key could be read or kept: nothing is then sealed.
  bool usable() const { return !key_.empty(); }

  /// kPrefix followed by hex(nonce | ciphertext | tag); a fresh nonce every time.
  /// Empty when the box is not usable: a secret is dropped rather than kept in clear.
  std::string seal(std::string_view plain) const;
  /// The plain text, or nothing when `sealed` is not ours, was altered or was made
  /// under another key.
  std::optional<std::string> unseal(std::string_view sealed) const;
  /// True when the text has the sealed form (it may still fail to open).
  static bool looksSealed(std::string_view text);

private:
  std::string key_;
};

}  // namespace eng
