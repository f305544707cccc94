// A soft-edged polyline drawn straight onto a software screen's pixels. SDL's software
// renderer tests every pixel of each triangle's bounding box, so a long slanted win line
// (a quad per segment and one for each side's soft edge) cost about 1 ms a draw; walking
// only the pixels each segment covers costs a few hundredths of that.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/display_object.h"

namespace eng::detail {

/// The line's look, in screen pixels: a solid core out to hb from the middle, fading to
/// clear at ho; alpha is the core's (0 to 255).
struct SoftLineLook {
  double hb = 0, ho = 1;
  Uint8 r = 0, g = 0, b = 0, alpha = 255;
};

/// Segments with round joints of the core's width where they meet; a pixel that several
/// cover is blended once, with the most any of them gives it.
void softLineOnto(SDL_Surface* screen, const SDL_Rect& clip, const std::vector<Point>& px, const SoftLineLook& look);

}  // namespace eng::detail
