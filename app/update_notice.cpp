/*
 * Turns the downloaded notice text into a map in one pass over its items, then copies the three
 * known keys out of that map, so they carry the same trimming and cuts. A malformed item is passed
 * over and the rest still count. The address builder shares no state with the parser.
 */
#include "app/update_notice.h"

namespace plumora {
namespace {

// Only line breaks: a key with a space before it is another key, and a value keeps its spaces.
std::string_view trimLineBreaks(std::string_view s) {
  const auto ws = "\r\n";
  const auto first = s.find_first_not_of(ws);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

size_t limitOf(std::string_view key) {
  if (key == "title") return NoticeLimits::kTitleBytes;
  if (key == "content") return NoticeLimits::kContentBytes;
  return NoticeLimits::kLinkBytes;
}

// Cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view cut(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s;
  // s[end] is the first byte dropped; while it continues a character, the cut moves back. With
  // limit 200 and a two-byte character at 199, 199 bytes stay.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

}  // namespace

UpdateNotice parseUpdateNotice(std::string_view text) {
  UpdateNotice notice;
  size_t start = 0;
  // At start == size, after a final comma, the item is empty and skipped; the next start is size +
  // 1, which ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trimLineBreaks(item.substr(0, eq));
    std::string_view value = item.substr(eq + 1);
    // "link=x?a=1" gives "x?a".
    value = trimLineBreaks(value.substr(0, value.find('=')));
    if (key.empty() || value.empty()) continue;
    // A repeated key overwrites the earlier value.
    notice.updateData[std::string(cut(key, NoticeLimits::kLinkBytes))] = std::string(cut(value, limitOf(key)));
  }
  auto pick = [&](const char* key) -> std::optional<std::string> {
    auto it = notice.updateData.find(key);
    if (it == notice.updateData.end()) return std::nullopt;
    return it->second;
  };
  notice.updateTitle = pick("title");
  notice.updateContent = pick("content");
  notice.updateLink = pick("link");
  return notice;
}

std::string updateNoticePath(std::string_view platform, std::string_view version, std::string_view group,
                             long long now) {
  // The parts are joined without separators or escaping.
  std::string path = "get/updates";
  path += platform;
  path += version;
  path += group;
  path += ".txt?a=";
  path += std::to_string(now);
  return path;
}

}  // namespace plumora
