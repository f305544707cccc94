/*
 * Encrypts and authenticates text under a key kept in a file, and opens it again. The constructor
 * reads the key or makes one, and the rest depends on the result: without a key, seal() returns an
 * empty string and unseal() nothing. seal() packs nonce, ciphertext and tag into one hex string
 * behind the prefix, and unseal() takes that layout apart by the same offsets, so the two must
 * change together.
 */
#include "engine/secret_box.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace eng {
namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

std::string toHex(const unsigned char* data, std::size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 0xf];
  }
  return out;
}

// Strict reverse of toHex(): an odd length, an upper-case digit or any other character gives
// nothing.
std::optional<std::vector<unsigned char>> fromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<unsigned char> out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return out;
}

std::optional<std::string> readKey(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  // One byte more than a key is asked for, so that an overlong file shows: it yields 33 bytes
  // instead of 32 and is refused.
  std::string key(SecretBox::kKeyBytes + 1, '\0');
  const ssize_t n = ::read(fd, key.data(), key.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(SecretBox::kKeyBytes)) return std::nullopt;
  key.resize(SecretBox::kKeyBytes);
  // A key that others could read protects nothing: tighten it.
  ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
  return key;
}

// Writes the key to a temporary file, syncs it and renames it into place, so a failed write
// doesn't leave half a key under the final name. A leftover temporary file is unlinked first,
// because O_EXCL fails on an existing one.
std::string makeKey(const std::filesystem::path& file) {
  std::string key(SecretBox::kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
    throw std::runtime_error("no random bytes for the install key");
  const std::filesystem::path temporary = file.string() + ".tmp";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) throw std::runtime_error("cannot create the install key " + file.string());
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot write the install key " + file.string());
  }
  return key;
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

}  // namespace

SecretBox::SecretBox(const std::filesystem::path& keyFile) {
  auto key = readKey(keyFile);
  try {
    // Values sealed under an earlier key don't open with a newly made one. If making it fails,
    // key_ ends up empty, which usable() reports.
    key_ = key ? *key : makeKey(keyFile);
  } catch (const std::runtime_error&) {
    key_.clear();
  }
}

bool SecretBox::looksSealed(std::string_view text) {
  return text.substr(0, std::string_view(kPrefix).size()) == kPrefix;
}

std::string SecretBox::seal(std::string_view plain) const {
  if (!usable()) return {};
  unsigned char nonce[kNonceBytes];
  if (RAND_bytes(nonce, sizeof nonce) != 1) throw std::runtime_error("no random bytes for a nonce");
  // GCM adds no padding, so the ciphertext is as long as the text: 3 bytes of text take 12 + 3 +
  // 16 = 31 bytes, or 62 hex digits.
  std::vector<unsigned char> out(kNonceBytes + plain.size() + kTagBytes);
  std::copy(nonce, nonce + kNonceBytes, out.begin());
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0, tail = 0;
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  // The tag exists only after the final call, so it is fetched last, into the space right behind
  // the ciphertext.
  if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
      EVP_EncryptUpdate(c.get(), out.data() + kNonceBytes, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), out.data() + kNonceBytes + n, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kNonceBytes + plain.size()) != 1)
    throw std::runtime_error("sealing failed");
  return kPrefix + toHex(out.data(), out.size());
}

std::optional<std::string> SecretBox::unseal(std::string_view sealed) const {
  if (!usable() || !looksSealed(sealed)) return std::nullopt;
  auto bytes = fromHex(sealed.substr(std::string_view(kPrefix).size()));
  // The length test also keeps the subtraction below from wrapping around; exactly 28 bytes would
  // be a sealed empty text.
  if (!bytes || bytes->size() < kNonceBytes + kTagBytes) return std::nullopt;
  const std::size_t length = bytes->size() - kNonceBytes - kTagBytes;
  std::string plain(length, '\0');
  Cipher c(EVP_CIPHER_CTX_new());
  int n = 0, tail = 0;
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  unsigned char* data = bytes->data();
  // The tag must be set before the final call, which checks it. Until then plain holds unverified
  // bytes, so it is returned only after that call succeeds.
  if (!c || EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, key, data) != 1 ||
      EVP_DecryptUpdate(c.get(), reinterpret_cast<unsigned char*>(plain.data()), &n, data + kNonceBytes,
                        static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, data + kNonceBytes + length) != 1 ||
      EVP_DecryptFinal_ex(c.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) != 1)
    return std::nullopt;
  return plain;
}

}  // namespace eng
