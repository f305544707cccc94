// Reads just enough of PNG, WAV and MP3 files to check the asset build's output:
// picture sizes, sample rates and the samples of 16-bit mono WAV files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace plumora::test {

struct PictureSize {
  int width = 0;
  int height = 0;
};

inline std::vector<unsigned char> readBytes(const std::filesystem::path& p, std::size_t limit = SIZE_MAX) {
  std::ifstream in(p, std::ios::binary);
  std::vector<unsigned char> out;
  char buf[65536];
  while (in && out.size() < limit) {
    in.read(buf, sizeof buf);
    out.insert(out.end(), buf, buf + in.gcount());
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

inline uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint32_t le32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint16_t le16(const unsigned char* p) { return uint16_t(p[1] << 8 | p[0]); }

/// Size from the IHDR chunk; nothing when the file is missing or not a PNG.
inline std::optional<PictureSize> pngSize(const std::filesystem::path& p) {
  auto b = readBytes(p, 32);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
    return std::nullopt;
  return PictureSize{int(be32(&b[16])), int(be32(&b[20]))};
}

struct Wav {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<int16_t> samples;  // first channel, when 16-bit
};

/// Parses the RIFF chunks of a PCM WAV file; nothing when it is not one.
inline std::optional<Wav> readWav(const std::filesystem::path& p) {
  auto b = readBytes(p);
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return std::nullopt;
  Wav w;
  bool haveFmt = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    std::size_t len = le32(&b[at + 4]);
    std::size_t body = at + 8;
    if (body + len > b.size()) return std::nullopt;
    if (id == "fmt " && len >= 16) {
      w.channels = le16(&b[body + 2]);
      w.rate = int(le32(&b[body + 4]));
      w.bits = le16(&b[body + 14]);
      haveFmt = true;
    } else if (id == "data" && haveFmt && w.bits == 16 && w.channels > 0) {
      std::size_t frame = 2u * w.channels;
      for (std::size_t i = body; i + frame <= body + len; i += frame) w.samples.push_back(int16_t(le16(&b[i])));
    }
    at = body + len + (len & 1);
  }
  if (!haveFmt) return std::nullopt;
  return w;
}

/// Sample rate of the first MPEG audio frame (after an ID3v2 tag, if any); 0 when none is found.
inline int mp3Rate(const std::filesystem::path& p) {
  auto b = readBytes(p, 1 << 20);
  std::size_t at = 0;
  if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    at = 10 + (std::size_t(b[6] & 0x7f) << 21 | std::size_t(b[7] & 0x7f) << 14 | std::size_t(b[8] & 0x7f) << 7 |
               std::size_t(b[9] & 0x7f));
  for (; at + 4 <= b.size(); ++at) {
    if (b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) continue;
    int version = (b[at + 1] >> 3) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    int layer = (b[at + 1] >> 1) & 3;
    int index = (b[at + 2] >> 2) & 3;
    if (version == 1 || layer == 0 || index == 3) continue;
    static const int base[3] = {44100, 48000, 32000};
    return version == 3 ? base[index] : version == 2 ? base[index] / 2 : base[index] / 4;
  }
  return 0;
}

}  // namespace plumora::test
