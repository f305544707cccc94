/*
 * Walks text one UTF-8 sequence at a time, either to refuse it at the first malformed byte or
 * control character, or to rewrite it for display. Both public functions rely on one decoder that
 * returns 0 for malformed input, so what one refuses and what the other escapes differ only in the
 * backslash.
 */
#include "server/printable.h"

#include <cstdio>

namespace plumora::server {

namespace {

// Length of the UTF-8 sequence at `at`, 0 when it is not one (overlong
// forms, surrogates and values above U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t at, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  // 0xc0 and 0xc1 are left out because they could only start overlong forms. The lead's payload
  // bits seed the point: 0xe2 0x82 0xac gives 2, then 0x82, then 0x20ac.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    point = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    point = (point << 6) | (byte(at + i) & 0x3f);
  }
  if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) || point > 0x10ffff ||
      (point >= 0xd800 && point <= 0xdfff))
    return 0;
  return length;
}

bool isControl(char32_t point) { return point < 0x20 || (point >= 0x7f && point <= 0x9f); }

}  // namespace

bool isPrintableText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t point = 0;
    const std::size_t length = sequenceLength(text, at, point);
    if (length == 0 || isControl(point)) return false;
    at += length;
  }
  return true;
}

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t point = 0;
    const std::size_t length = sequenceLength(text, at, point);
    // The backslash is escaped too, so a literal "\x41" in the input cannot be mistaken for an
    // escape written here. A malformed byte advances by one, and decoding resumes right after it.
    if (length == 0 || isControl(point) || point == '\\') {
      // A C1 control is written byte by byte, like anything else unsafe.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < bytes; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[at + i]));
        out += escaped;
      }
      at += bytes;
      continue;
    }
    out.append(text, at, length);
    at += length;
  }
  return out;
}

}  // namespace plumora::server
