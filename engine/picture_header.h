// The size a picture file declares, read from its header without decoding it,
// so a picture too large to decode safely is refused before any pixel is made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace eng {

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

/// Pixels the engine decodes at most for one picture (4096 × 4096, 64 MB as ARGB).
inline constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;

/// The width and height in a PNG's IHDR or a JPEG's frame header; nothing for a file that is
/// neither, is cut before its size, or declares a zero size.
std::optional<PictureSize> pictureSize(const std::filesystem::path& file);

/// True for a PNG that ends with its IEND chunk or a JPEG that ends with its end marker: a
/// file cut short (or padded) does not.
bool pictureEndsWhole(const std::filesystem::path& file);

/// True when the declared size is within kMaxPicturePixels.
inline bool withinPixelBudget(const PictureSize& s) {
  return s.width > 0 && s.height > 0 && int64_t{s.width} * s.height <= kMaxPicturePixels;
}

}  // namespace eng
