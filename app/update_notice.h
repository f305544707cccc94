// The update notice file ("updates.txt"): comma-separated items key=value, of
// which `title`, `content` and `link` are read.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plumora {

/// How long a notice may be, here and in what the server publishes: an alert shows a short
/// title and message, and a link is one address.
struct NoticeLimits {
  static constexpr size_t kTitleBytes = 200;
  static constexpr size_t kContentBytes = 2000;
  static constexpr size_t kLinkBytes = 2000;   ///< also any other value
  static constexpr size_t kFileBytes = 16384;  ///< a longer file is not downloaded
};

struct UpdateNotice {
  std::map<std::string, std::string> updateData;  ///< every key=value item
  std::optional<std::string> updateTitle, updateContent, updateLink;
};

/// Splits at every ","; each item at "=" into the key (before the first "=") and the value
/// (up to a second "=", the rest dropped). Line breaks around keys and values (the file's
/// last one) are dropped, other white space is kept; items without "=" or with an empty key
/// or value are skipped. Values longer than their NoticeLimits are cut (at a character).
UpdateNotice parseUpdateNotice(std::string_view text);

/// The notice's address below the server base: "get/updates{platform}{version}{group}.txt?a={now}".
std::string updateNoticePath(std::string_view platform, std::string_view version, std::string_view group,
                             long long now);

}  // namespace plumora
