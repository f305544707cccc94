// A picture stretched straight onto the screen's pixels with SDL's linear stretch: each
// texel pair placed and weighted to the last bit as SDL_SoftStretchLinear places it, but a
// row at a time into a small buffer and blended from there, so that a large picture popping
// in (a dialog's panel) is not first written whole to a surface and read back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/internal/row_blend.h"

namespace eng::detail {

/// Buffers kept from draw to draw, so that a stretch allocates only when it grows.
struct StretchScratch {
  std::vector<std::int32_t> first;     ///< per column shown: its left texel
  std::vector<std::uint32_t> weights;  ///< the next one's weight w and 128 − w, in 16-bit halves
  std::vector<std::uint16_t> blended;  ///< a row of texels mixed from two rows, 4 channels each
  std::vector<Uint32> row;             ///< a row of the stretched picture
};

/// Texels: w × h pixels of ARGB8888, pitch in pixels.
struct Texels {
  const Uint32* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
};

/// A rectangle of whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

/// The texels stretched to width × height, of which the part shown is blended as the look
/// says onto the screen (pitch in pixels) with its corner at the screen's (x, y).
void stretchOnto(const Texels& from, int width, int height, const PixelRect& shown, Uint32* screen, int screenPitch,
                 int x, int y, const TurnLook& look, StretchScratch& scratch);

}  // namespace eng::detail
