#include "engine/internal/turn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::detail {

namespace {

/// a + (b − a)·f/256 on all four channels at once (two per 32-bit lane pair).
inline Uint32 lerp(Uint32 a, Uint32 b, unsigned f) {
  const unsigned g = 256 - f;
  const Uint32 rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const Uint32 ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

/// The x range [from, to) of a row where lo < a + b·x < hi, widened to whole pixels.
void within(double a, double b, double lo, double hi, int& from, int& to) {
  if (std::abs(b) < 1e-12) {
    if (!(a > lo && a < hi)) to = from;
    return;
  }
  double x0 = (lo - a) / b, x1 = (hi - a) / b;
  if (x0 > x1) std::swap(x0, x1);
  from = std::max(from, int(std::floor(std::max(x0, -1e9))));
  to = std::min(to, int(std::ceil(std::min(x1, 1e9))) + 1);
}

/// A texel, clear outside the picture.
inline Uint32 texel(const Uint32* p, int pitch, int w, int h, int64_t x, int64_t y) {
  return x < 0 || y < 0 || x >= w || y >= h ? 0 : p[y * pitch + x];
}

}  // namespace

void compose(Uint32& dst, Uint32 s, const TurnLook& look) {
  unsigned sa = s >> 24;
  if (look.alphaMod != 255) sa = div255(sa * look.alphaMod);
  if (look.blend && sa == 0) return;
  unsigned sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
  if (look.r != 255 || look.g != 255 || look.b != 255) {
    sr = div255(sr * look.r);
    sg = div255(sg * look.g);
    sb = div255(sb * look.b);
  }
  if (!look.blend || sa == 255) {
    dst = Uint32(sa) << 24 | sr << 16 | sg << 8 | sb;
    return;
  }
  // SDL's blend: the source by its alpha, plus what is there by the rest.
  const unsigned inv = 255 - sa;
  const Uint32 d = dst;
  dst = Uint32(sa + div255(inv * (d >> 24))) << 24 | (div255(sr * sa) + div255(inv * ((d >> 16) & 0xFF))) << 16 |
        (div255(sg * sa) + div255(inv * ((d >> 8) & 0xFF))) << 8 | (div255(sb * sa) + div255(inv * (d & 0xFF)));
}

void turnOnto(SDL_Surface* screen, const SDL_Rect& clip, const Uint32* texels, int pitch, int tw, int th,
              const TurnMap& map, const TurnLook& look) {
  if (tw <= 0 || th <= 0) return;
  SDL_Rect area{0, 0, screen->w, screen->h};
  SDL_IntersectRect(&area, &clip, &area);
  if (area.w <= 0 || area.h <= 0) return;
  const int64_t dU = std::llround(map.ux * 65536), dV = std::llround(map.vx * 65536);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Only where a tap can reach the picture.
    int from = area.x, to = area.x + area.w;
    const double ua = map.u0 + map.uy * y, va = map.v0 + map.vy * y;
    within(ua, map.ux, -1.0, tw, from, to);
    within(va, map.vx, -1.0, th, from, to);
    if (from >= to) continue;
    int64_t u = std::llround((ua + map.ux * from) * 65536), v = std::llround((va + map.vx * from) * 65536);
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + size_t(y) * screen->pitch);
    for (int x = from; x < to; ++x, u += dU, v += dV) {
      const int64_t tx = u >> 16, ty = v >> 16;
      const unsigned fx = unsigned(u >> 8) & 0xFF, fy = unsigned(v >> 8) & 0xFF;
      Uint32 t00, t10, t01, t11;
      if (uint64_t(tx) < uint64_t(tw - 1) && uint64_t(ty) < uint64_t(th - 1)) {
        const Uint32* q = texels + ty * pitch + tx;
        t00 = q[0];
        t10 = q[1];
        t01 = q[pitch];
        t11 = q[pitch + 1];
      } else {
        t00 = texel(texels, pitch, tw, th, tx, ty);
        t10 = texel(texels, pitch, tw, th, tx + 1, ty);
        t01 = texel(texels, pitch, tw, th, tx, ty + 1);
        t11 = texel(texels, pitch, tw, th, tx + 1, ty + 1);
      }
      compose(row[x], lerp(lerp(t00, t10, fx), lerp(t01, t11, fx), fy), look);
    }
  }
}

}  // namespace eng::detail
