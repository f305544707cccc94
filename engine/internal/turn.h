// A picture turned straight onto a software screen's pixels. SDL's software renderer
// stretches into a temporary surface on every draw of a turned picture, turns that into
// another and then blends it, at 20 to 30 ns a pixel (physics coins, the wheel); sampling
// the picture once per screen pixel costs about half.
#pragma once

#include <SDL.h>

#include "engine/internal/row_blend.h"

namespace eng::detail {

/// Narrows [lo, hi] to the x where from < a + b·x < to: where a row crosses a band.
void band(double a, double b, double from, double to, double& lo, double& hi);

/// Where a screen pixel samples a turned picture: its centre (x + ½, y + ½) maps to texel
/// coordinates u = u0 + ux·x + uy·y, v = v0 + vx·x + vy·y, texel centres on whole numbers.
struct TurnMap {
  double u0 = 0, ux = 0, uy = 0, v0 = 0, vx = 0, vy = 0;
};

/// Draws the texels turned by map onto the screen within clip: bilinear, clear past the
/// picture's edge, so that its edge is soft as SDL's smooth turn makes it.
void turnOnto(SDL_Surface* screen, const SDL_Rect& clip, const Uint32* texels, int pitch, int tw, int th,
              const TurnMap& map, const TurnLook& look);

}  // namespace eng::detail
