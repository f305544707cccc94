/*
 * Reads just enough of a PNG or JPEG to learn its declared size, and checks separately whether the
 * file ends as its format requires. pictureSize tells the formats apart by their first bytes: a
 * PNG has its size at a fixed place, while a JPEG is walked segment by segment up to its frame
 * header. Both paths end in the same range check, and failures come back as an empty result or
 * false.
 */
#include "engine/picture_header.h"

#include <array>
#include <fstream>

namespace eng {
namespace {

uint32_t be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t be16(const unsigned char* p) { return uint32_t{p[0]} << 8 | p[1]; }

// Zero is refused, and so is anything above the largest int, which the casts below could not
// represent.
std::optional<PictureSize> sized(uint32_t w, uint32_t h) {
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> jpegSize(std::ifstream& in) {
  // Segments after SOI: FF marker, then a 16-bit length that includes itself. A bounded walk:
  // a header of endless segments is no picture.
  for (int segments = 0; segments < 256; ++segments) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 2)) return std::nullopt;
    // Any number of FF bytes may precede a marker, so the second byte is read again until it
    // differs.
    while (m[0] == 0xFF && m[1] == 0xFF) {  // fill bytes
      if (!in.read(reinterpret_cast<char*>(m + 1), 1)) return std::nullopt;
    }
    if (m[0] != 0xFF) return std::nullopt;
    const unsigned char marker = m[1];
    // These markers stand alone; reading a length after one would put the walk out of step.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
    if (!in.read(reinterpret_cast<char*>(m), 2)) return std::nullopt;
    const uint32_t length = be16(m);
    if (length < 2) return std::nullopt;
    // C0 to CF are frame headers except C4, C8 and CC, which carry no picture size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char f[5];
      // Seven is the two length bytes plus the five read here: sample precision, height, width.
      if (length < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
      // Height comes before width in the file: 08 01 E0 02 80 gives 640 by 480.
      return sized(be16(f + 3), be16(f + 1));
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    // The two length bytes are already consumed, so a length of 16 skips 14 more.
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> pictureSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  // Only two bytes are read at first, leaving the stream just past the JPEG start marker, where
  // jpegSize expects it.
  if (!in.read(reinterpret_cast<char*>(head.data()), 2)) return std::nullopt;
  if (head[0] == 0xFF && head[1] == 0xD8) return jpegSize(in);
  static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!in.read(reinterpret_cast<char*>(head.data() + 2), 22)) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (head[i] != png[i]) return std::nullopt;
  if (be32(head.data() + 8) != 13 || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R')
    return std::nullopt;
  return sized(be32(head.data() + 16), be32(head.data() + 20));
}

bool pictureEndsWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::streamoff>(in.tellg());
  // Twelve bytes is a whole IEND chunk: length, type and checksum, four each. A file that did not
  // open also stops here.
  if (!in || size < 12) return false;
  unsigned char first[2], tail[12];
  in.seekg(0);
  in.read(reinterpret_cast<char*>(first), 2);
  in.seekg(size - 12);
  if (!in.read(reinterpret_cast<char*>(tail), 12)) return false;
  if (first[0] == 0xFF && first[1] == 0xD8) return tail[10] == 0xFF && tail[11] == 0xD9;
  static constexpr unsigned char iend[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
  for (int i = 0; i < 8; ++i)
    if (tail[i] != iend[i]) return false;
  return true;
}

}  // namespace eng
