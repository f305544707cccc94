// A picture turned straight onto a software screen's pixels. SDL's software renderer
// stretches into a temporary surface on every draw of a turned picture, turns that into
// another and then blends it, at 20 to 30 ns a pixel (physics coins, the wheel); sampling
// the picture once per screen pixel costs about half.
#pragma once

#include <SDL.h>

namespace eng::detail {

/// How the samples are composed, as the texture's SDL state says.
struct TurnLook {
  Uint8 alphaMod = 255, r = 255, g = 255, b = 255;
  bool blend = true;  ///< false: copied over (SDL_BLENDMODE_NONE)
};

/// x / 255 for x < 65536, exactly.
inline unsigned div255(unsigned x) { return (x * 0x8081u) >> 23; }

/// Narrows [lo, hi] to the x where from < a + b·x < to: where a row crosses a band.
void band(double a, double b, double from, double to, double& lo, double& hi);

/// One source pixel composed onto a screen pixel as SDL's generated blitter composes a
/// texture with its colour and alpha mods.
void compose(Uint32& dst, Uint32 s, const TurnLook& look);

/// A blended fill over one row of ARGB8888 pixels, with SDL's arithmetic: each channel
/// becomes c·a/255 + channel·(255 − a)/255 (add[c] = c·a/255 for blue, green, red and alpha,
/// inva = 255 − a), in whole numbers, alpha included; compose() of one colour, in wide steps.
void blendRow(Uint32* p, int n, const unsigned add[4], unsigned inva);

/// A row of ARGB8888 pixels blended over another as SDL blends a texture with a colour or
/// alpha modulation (its generated blitter): compose() on each pixel, in wide steps.
void modulatedBlendRow(const Uint32* from, Uint32* to, int n, const TurnLook& look);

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
